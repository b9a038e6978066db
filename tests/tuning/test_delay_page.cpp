// Delay page: delays in every unit and their register values, typed distances, the main volume,
// the link group and speaker buttons and what they send to the main window, decoding, labels
// and layout.
#include "tuning/CWinDelay.h"

#include "PageTestSupport.h"
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/Cvox_CStatic.h"
#include "presets/Language.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace pagetest;

Message changed(int parameter)
{
    return {MSG_PARAMETER_CHANGED, WPARAM(WINDOW_DELAY), LPARAM(parameter)};
}
Message selectChannel(int channel)
{
    return {MSG_SELECT_CHANNEL, 0, LPARAM(channel)};
}
Message pairingRequest(int group)
{
    return {MSG_PAIRING_REQUEST, 0, LPARAM(group)};
}

enum Unit { MS = 0, CM = 1, IN = 2 };

class DelayPageTest : public ::testing::Test {
protected:
    DelayPageTest()
    {
        SetCurrentLanguage(LANG_ENGLISH);
        page = new CWinDelay(&main);
        page->setGeometry(0, 172, 408, 508);
        page->SetBackground(&main.skin);
    }
    ~DelayPageTest() override { SetCurrentLanguage(savedLanguage); }

    // Types into a delay box's line edit and confirms with Enter.
    void type(CMy_Edit_0 *box, const QString &text)
    {
        box->EditField()->setText(text);
        key(box->EditField(), Qt::Key_Return);
    }
    std::vector<int> unitStates() const
    {
        return {page->UnitButton(MS)->State(), page->UnitButton(CM)->State(), page->UnitButton(IN)->State()};
    }

    const int savedLanguage = CurrentLanguage();
    MainWindowStandIn main;
    CWinDelay *page = nullptr;
};

TEST_F(DelayPageTest, DelayShowsInEveryUnitAndEncodesMicroseconds)
{
    // Channel c gets its own delay, so a box answering for the wrong channel shows up.
    const int registers[CHANNEL_COUNT] = {20000, 21, 1000, 63, 25000, 0};
    const int samples[CHANNEL_COUNT] = {960, 1, 48, 3, 960, 0};
    const int encoded[CHANNEL_COUNT] = {20000, 21, 1000, 63, 20000, 0};
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        page->Decode(c, registers[c]);
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        EXPECT_EQ(page->DelayBox(c)->Position(), samples[c]) << "channel " << c;
        EXPECT_EQ(page->Encode(c), encoded[c]) << "channel " << c;
    }

    struct Case {
        Unit unit;
        const char *shown; // 960 samples
        std::vector<int> states;
    };
    const Case cases[] = {
        {CM, "692.00", {1, 2, 1}},
        {IN, "272.44", {1, 1, 2}},
        {MS, "20.000", {2, 1, 1}},
        {MS, "20.000", {2, 1, 1}}, // pressing the unit already chosen keeps it chosen
    };
    for (const Case &c : cases) {
        clickCentre(page->UnitButton(c.unit));
        EXPECT_EQ(unitStates(), c.states) << c.shown;
        EXPECT_EQ(page->DelayBox(0)->Text().toStdString(), c.shown);
        EXPECT_EQ(page->DelayBox(4)->Text().toStdString(), c.shown);
        EXPECT_EQ(page->DelayBox(0)->EditField()->text().toStdString(), c.shown);
        EXPECT_EQ(page->Encode(0), 20000) << "the register is microseconds whatever the unit";
    }
    EXPECT_TRUE(main.messages.empty()) << "neither decoding nor the unit sends anything";
}

TEST_F(DelayPageTest, TypedCentimetresBecomeSamplesAndReportTheChannel)
{
    clickCentre(page->UnitButton(CM));
    type(page->DelayBox(2), QStringLiteral("100"));
    EXPECT_EQ(main.messages, std::vector<Message>{changed(2)});
    EXPECT_EQ(page->DelayBox(2)->Position(), 139) << "100 * 48 / 34.6 + 0.5, truncated";
    EXPECT_EQ(page->DelayBox(2)->Text(), "100.19");
    EXPECT_EQ(page->Encode(2), 2896);
    EXPECT_EQ(page->Encode(3), 0) << "the neighbour keeps its delay";

    clickCentre(page->UnitButton(MS));
    EXPECT_EQ(page->DelayBox(2)->Position(), 139);
    EXPECT_EQ(page->DelayBox(2)->Text(), "2.896");
    EXPECT_EQ(main.messages.size(), 1u) << "switching the unit reports nothing";

    // Typed in inches: 10 in -> 10 * 48 / 34.6 * 2.54 + 0.5 -> 35 samples.
    clickCentre(page->UnitButton(IN));
    type(page->DelayBox(5), QStringLiteral("10"));
    EXPECT_EQ(page->DelayBox(5)->Position(), 35);
    EXPECT_EQ(main.messages.back(), changed(5));
    EXPECT_EQ(page->Encode(5), 729) << "35 samples at 48 kHz";
}

TEST_F(DelayPageTest, MainVolumeFollowsSliderAndBoxAndEncodes)
{
    // Decoding shows the value on both and reports nothing.
    page->Decode(DELAY_MAIN_VOLUME, 588);
    EXPECT_EQ(page->VolumeSlider()->Position(), -12);
    EXPECT_EQ(page->VolumeBox()->Position(), -12);
    EXPECT_EQ(page->Encode(DELAY_MAIN_VOLUME), 588);
    page->Decode(DELAY_MAIN_VOLUME, 541);
    EXPECT_EQ(page->VolumeSlider()->Position(), -59);
    EXPECT_TRUE(main.messages.empty());

    // The slider down to its minimum: the box follows and the volume is "OFF", sent as 500.
    key(page->VolumeSlider(), Qt::Key_Down);
    EXPECT_EQ(page->VolumeSlider()->Position(), -60);
    EXPECT_EQ(page->VolumeBox()->Position(), -60);
    EXPECT_EQ(page->VolumeBox()->Text(), "OFF");
    EXPECT_EQ(page->Encode(DELAY_MAIN_VOLUME), 500);
    EXPECT_EQ(main.messages, std::vector<Message>{changed(DELAY_MAIN_VOLUME)});

    // A step of the box moves the slider.
    main.messages.clear();
    QWheelEvent up(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->VolumeBox(), &up);
    EXPECT_EQ(page->VolumeSlider()->Position(), -59);
    EXPECT_EQ(page->Encode(DELAY_MAIN_VOLUME), 541);
    EXPECT_EQ(main.messages, std::vector<Message>{changed(DELAY_MAIN_VOLUME)});

    // A register below the range (phase bit clear) shows the minimum.
    page->Decode(DELAY_MAIN_VOLUME, 0);
    EXPECT_EQ(page->Encode(DELAY_MAIN_VOLUME), 500);
    EXPECT_EQ(page->Encode(7), -1);
    EXPECT_EQ(page->Encode(-1), -1);
}

// Ctrl+wheel and Page Up/Page Down move a delay by ten samples, in whatever unit it shows; the
// wheel alone keeps one sample. Each step reports its channel.
TEST_F(DelayPageTest, CtrlWheelAndPageKeysStepADelayByTenSamples)
{
    CMy_Edit_0 *box = page->DelayBox(2);
    wheel(box, 120, Qt::ControlModifier);
    key(box->EditField(), Qt::Key_PageUp);
    key(box->EditField(), Qt::Key_PageDown);
    wheel(box, 120);
    EXPECT_EQ(box->Position(), 11);
    EXPECT_EQ(page->Encode(2), DelayMicroseconds(11));
    EXPECT_EQ(main.messages, std::vector<Message>(4, changed(2)));

    clickCentre(page->UnitButton(CM));
    wheel(box, -120, Qt::ControlModifier);
    EXPECT_EQ(box->Position(), 1);
    EXPECT_EQ(box->Text(), "0.72");
}

TEST_F(DelayPageTest, LinkButtonsAskForPairingOrSelectTheGroupsChannel)
{
    struct Case {
        int group;
        bool wasOn;
        Message sent;
        bool nowOn;
    };
    const Case cases[] = {
        {0, false, pairingRequest(1), true}, {0, true, selectChannel(0), false},  {1, false, pairingRequest(2), true},
        {1, true, selectChannel(2), false},  {2, false, pairingRequest(3), true}, {2, true, selectChannel(0), false},
        {3, false, pairingRequest(4), true}, {3, true, selectChannel(4), false},
    };
    for (const Case &c : cases) {
        main.messages.clear();
        page->SetGroupOn(c.group, c.wasOn);
        page->SetGroupOn(4, true); // no such group
        clickCentre(page->LinkButton(c.group));
        EXPECT_EQ(main.received(), std::vector<Message>{c.sent})
            << "group " << c.group << " was on " << c.wasOn << ": only the click reports";
        EXPECT_EQ(page->LinkButton(c.group)->State(), c.nowOn ? BUTTON_ON : BUTTON_OFF) << "group " << c.group;
        const LinkGroups groups = page->Groups();
        const bool on[] = {groups.front, groups.rear, groups.all, groups.bass};
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(on[g], g == c.group && c.nowOn) << "group " << g << " after a click on " << c.group;
        page->SetGroupOn(c.group, false);
    }
}

TEST_F(DelayPageTest, SpeakerClickSelectsItsChannelAndLeavesTheSelectionToTheMainWindow)
{
    page->SetSpeakerSelected(2, true);
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        main.messages.clear();
        clickCentre(page->SpeakerButton(c));
        EXPECT_EQ(main.messages, std::vector<Message>{selectChannel(c)});
        for (int s = 0; s < CHANNEL_COUNT; ++s) {
            EXPECT_EQ(page->SpeakerButton(s)->State(), s == 2 ? BUTTON_ON : BUTTON_OFF)
                << "speaker " << s << " after a click on " << c;
            EXPECT_EQ(page->SpeakerSelected(s), s == 2);
        }
    }

    // The main window selects on the report; that is what the speakers then show.
    page->SetSpeakerSelected(2, false);
    page->SetSpeakerSelected(4, true);
    EXPECT_EQ(page->SpeakerButton(2)->State(), BUTTON_OFF);
    EXPECT_EQ(page->SpeakerButton(4)->State(), BUTTON_ON);
    EXPECT_TRUE(page->SpeakerSelected(4));
    EXPECT_FALSE(page->SpeakerSelected(6));
}

TEST_F(DelayPageTest, LabelsFollowTheLanguage)
{
    const auto texts = [this] {
        std::vector<std::string> out;
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (const auto *label = dynamic_cast<Cvox_CStatic *>(child))
                out.push_back(label->GetWindowText().toStdString());
        return out;
    };
    const std::vector<std::string> english{
        "MainVol", "Delay Set", "Link L&R",   "MS",          "CM",        "IN",         "Front",     "Rear",
        "All",     "Bass",      "Front-Left", "Front-Right", "Rear-Left", "Rear-Right", "Left_Bass", "Right_Bass"};
    const std::vector<std::string> chinese{"主音量", "延时设置", "左右联调", "毫秒", "厘米", "英寸", "前声场", "后声场",
                                           "整车",   "低音",     "前左",     "前右", "后左", "后右", "左低",   "右低"};
    SetCurrentLanguage(LANG_ENGLISH);
    page->Retranslate();
    EXPECT_EQ(texts(), english);
    SetCurrentLanguage(LANG_SIMPLIFIED);
    page->Retranslate();
    EXPECT_EQ(texts(), chinese);
}

// Everything the user works with lies on the page and nothing covers a control; only the page's
// own main-volume label, slider and box lie outside (the main window has its own fader).
TEST_F(DelayPageTest, ControlsLieOnThePageAndNothingCoversThem)
{
    for (double scale : {1.0, 0.83}) {
        page->setGeometry(0, int(172 * scale), int(408 * scale), int(508 * scale));
        page->SetScale(scale, scale, scale);
        std::vector<QWidget *> onPage;
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *label = dynamic_cast<Cvox_CStatic *>(child);
            if (child == page->VolumeSlider() || child == page->VolumeBox() ||
                (label && label->GetWindowText() == QStringLiteral("MainVol"))) {
                EXPECT_FALSE(page->rect().intersects(child->geometry())) << "scale " << scale;
                continue;
            }
            onPage.push_back(child);
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << "scale " << scale << ": a control at " << child->x() << ", " << child->y();
        }
        EXPECT_EQ(onPage.size(), 14u + 6u + 15u);
        // Children paint in their stacking order (the order of the list): a label may reach under
        // a control, but nothing may lie over another control.
        for (size_t i = 0; i < onPage.size(); ++i) {
            for (size_t j = i + 1; j < onPage.size(); ++j) {
                if (!onPage[i]->geometry().intersects(onPage[j]->geometry()))
                    continue;
                EXPECT_TRUE(dynamic_cast<Cvox_CStatic *>(onPage[i]) && !dynamic_cast<Cvox_CStatic *>(onPage[j]))
                    << "scale " << scale << ": " << onPage[j]->x() << "," << onPage[j]->y() << " over "
                    << onPage[i]->x() << "," << onPage[i]->y();
            }
        }
        EXPECT_TRUE(page->VolumeBox()->isHidden());
    }
}

} // namespace
