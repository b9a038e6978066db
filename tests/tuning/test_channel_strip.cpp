// Channel strip: what each control reports, the level/phase and mute registers read and shown,
// selecting a channel by clicking the strip, the language, the selection frame over the skin;
// and the reference-channel dialog's choices per link group.
#include "tuning/CCH_Two.h"
#include "tuning/CWinCH_n.h"

#include "PageTestSupport.h"
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/Cvox_CStatic.h"
#include "platform/UiText.h"
#include "presets/Language.h"
#include "tuning/ParameterModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace beside QString and not in the anonymous one below. Failed comparisons then show
// readable text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace pagetest;

// Builds the message as MainWindowStandIn::record leaves it: the sent lParam points to a
// ParameterEdit, but the record keeps only its parameter number. That is why a plain number can be
// compared here.
Message changed(int window, int parameter)
{
    return {MSG_PARAMETER_CHANGED, WPARAM(window), LPARAM(parameter)};
}

// Holds the process-wide language at a given value for one scope. The old value is read before the
// new one is set, so nested guards unwind correctly in reverse order.
class LanguageGuard {
public:
    explicit LanguageGuard(int language) : saved_(CurrentLanguage()) { SetCurrentLanguage(language); }
    ~LanguageGuard() { SetCurrentLanguage(saved_); }

private:
    int saved_;
};

// Counted from 0, so this strip is labelled CH3. The reference-channel dialog further down counts
// its channels from 1.
constexpr int CHANNEL = 2; // Rear-Left

// Member order matters: the language is set before the window exists and before the constructor
// body makes the strip, because a strip takes its captions from the language current at that
// moment.
class ChannelStripTest : public ::testing::Test {
protected:
    ChannelStripTest()
    {
        strip = new CWinCH_n(&main, CHANNEL);
        // Channel 2 lands at x = 358 + 145 * 2 = 648. The painting test depends on this position,
        // since it compares the strip with the part of the skin lying under it.
        strip->setGeometry(358 + 145 * CHANNEL, 64, 142, 107);
        strip->SetBackground(&main.skin);
        // received() first delivers what is still posted, so the clear that follows removes
        // everything caused by the set-up. With the clear alone, a posted message could arrive
        // later and spoil a test's exact list.
        main.received();
        main.messages.clear();
    }

    LanguageGuard english{LANG_ENGLISH};
    MainWindowStandIn main;
    CWinCH_n *strip = nullptr;
};

TEST_F(ChannelStripTest, LevelBoxStepMovesSliderAndReportsLevel)
{
    key(strip->LevelBox()->EditField(), Qt::Key_Down);

    EXPECT_EQ(strip->LevelSlider()->Position(), -1);
    EXPECT_EQ(main.received(), std::vector<Message>{changed(CHANNEL, STRIP_LEVEL)});
    // For normal phase the register is 600 plus the level in dB, so one step down from 0 dB gives
    // 600 - 1 = 599.
    EXPECT_EQ(strip->Encode(STRIP_LEVEL), 599);
}

// Dragging the knob to the left end turns the level off: the box shows "OFF", and the register
// gets 500 with phase 0° or 0 once the phase is inverted.
TEST_F(ChannelStripTest, SliderDraggedToOffShowsOffAndEncodesByPhase)
{
    CEQ_G_1 *slider = strip->LevelSlider();
    const QPointF knob(slider->KnobPosition(), slider->height() / 2.0);
    mouse(slider, QEvent::MouseButtonPress, knob, Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, so the event names none and passes the left one only as held, as
    // Qt does for a real drag.
    mouse(slider, QEvent::MouseMove, QPointF(0, knob.y()), Qt::NoButton, Qt::LeftButton);
    mouse(slider, QEvent::MouseButtonRelease, QPointF(0, knob.y()), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(strip->LevelBox()->Text(), QStringLiteral("OFF"));
    // The drag may report more than once, so the count is left open. Without this check an empty
    // record would pass the loop below unnoticed.
    ASSERT_FALSE(main.received().empty());
    for (const Message &m : main.received())
        EXPECT_EQ(m, changed(CHANNEL, STRIP_LEVEL));
    // OFF is slider position -60 but does not follow the dB rule, which would give 540; it has the
    // fixed value 500.
    EXPECT_EQ(strip->Encode(STRIP_LEVEL), 500);

    clickCentre(strip->PhaseButton());
    EXPECT_EQ(strip->Encode(STRIP_LEVEL), 0);
}

TEST_F(ChannelStripTest, PhaseClickTogglesCaptionAndReportsPhase)
{
    CGDI_Button *phase = strip->PhaseButton();
    ASSERT_EQ(phase->GetWindowText(), QStringLiteral("0'"));

    clickCentre(phase);
    EXPECT_EQ(main.received(), std::vector<Message>{changed(CHANNEL, STRIP_PHASE)});
    EXPECT_EQ(phase->State(), BUTTON_ON);
    EXPECT_EQ(phase->GetWindowText(), QStringLiteral("180'"));
    // Level and phase share one register, and inverting the phase takes 500 off it: 600 becomes
    // 100. Asking for either parameter therefore gives the combined value.
    EXPECT_EQ(strip->Encode(STRIP_PHASE), 100); // 0 dB, 180°

    clickCentre(phase);
    main.received();
    EXPECT_EQ(phase->GetWindowText(), QStringLiteral("0'"));
    EXPECT_EQ(strip->Encode(STRIP_PHASE), 600);
}

TEST_F(ChannelStripTest, MuteClickReportsMute)
{
    ASSERT_EQ(strip->Encode(STRIP_MUTE), 0);
    clickCentre(strip->MuteButton());

    EXPECT_EQ(main.received(), std::vector<Message>{changed(CHANNEL, STRIP_MUTE)});
    EXPECT_EQ(strip->Encode(STRIP_MUTE), 1);
    // A number that is none of the strip's parameters encodes as -1, which is distinct from the
    // register values, none of which is negative here.
    EXPECT_EQ(strip->Encode(3), -1);
}

// Register values shown on the strip and encoded back; values set by the main window are
// never reported back to it.
TEST_F(ChannelStripTest, DecodesRegistersAndEncodesThemBackWithoutReporting)
{
    struct Row {
        int reg;
        const char *box;
        int slider;
        const char *phase;
        int encoded;
    };
    // Values below 500 mean inverted phase: 41 is 41 - 100 = -59 dB at 180°, and 541 is 541 - 600
    // = -59 dB at 0°. The phase alternates from row to row, so each decode has to undo the caption
    // left by the one before.
    const Row rows[] = {
        {541, "-59dB", -59, "0'", 541}, {41, "-59dB", -59, "180'", 41}, {500, "OFF", -60, "0'", 500},
        {0, "OFF", -60, "180'", 0},     {600, "0dB", 0, "0'", 600},     {88, "-12dB", -12, "180'", 88},
        {650, "0dB", 0, "0'", 600}, // above 0 dB: shown and written back as 0 dB
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reg);
        strip->Decode(STRIP_LEVEL, row.reg);
        EXPECT_EQ(strip->LevelBox()->Text(), QString::fromLatin1(row.box));
        EXPECT_EQ(strip->LevelSlider()->Position(), row.slider);
        EXPECT_EQ(strip->PhaseButton()->GetWindowText(), QString::fromLatin1(row.phase));
        EXPECT_EQ(strip->Encode(STRIP_LEVEL), row.encoded);
    }

    // Any non-zero register shows as muted, state 2, but is encoded as 1, so 7 does not come back
    // as 7.
    const int mutes[][2] = {{0, 1}, {1, 2}, {7, 2}};
    for (const auto &[reg, state] : mutes) {
        SCOPED_TRACE(reg);
        strip->Decode(STRIP_MUTE, reg);
        EXPECT_EQ(strip->MuteButton()->State(), state);
        EXPECT_EQ(strip->Encode(STRIP_MUTE), state == 2 ? 1 : 0);
    }
    // Nothing was cleared since the fixture's set-up, so this covers every decode in both loops.
    EXPECT_TRUE(main.received().empty());
}

TEST_F(ChannelStripTest, PressOnTheStripSelectsItsChannel)
{
    // The channel travels in lParam here with wParam 0, whereas a parameter report carries the
    // channel in wParam.
    const Message select{MSG_SELECT_CHANNEL, 0, CHANNEL};
    mouse(strip, QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(main.received(), std::vector<Message>{select});

    // Labels let the press through to the strip; buttons keep it for themselves.
    main.messages.clear();
    // The event goes to the label itself; Qt passes a press that a widget ignores on to its
    // parent, which is how the strip gets it.
    mouse(strip->NameLabel(), QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(main.received(), std::vector<Message>{select});

    main.messages.clear();
    clickCentre(strip->MuteButton());
    // The single mute report expected below shows two things at once: the button's click did not
    // select the channel, and neither did a right press on the bare strip.
    mouse(strip, QEvent::MouseButtonPress, QPointF(1, 1), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(main.received(), std::vector<Message>{changed(CHANNEL, STRIP_MUTE)});
}

TEST_F(ChannelStripTest, RetranslateReloadsNameAndPhaseCaption)
{
    ASSERT_EQ(strip->NameLabel()->GetWindowText(), QStringLiteral("Rear-Left"));
    // Register 41 inverts the phase first, so the caption check after Retranslate shows that the
    // state survives and the caption does not fall back to 0'.
    strip->Decode(STRIP_LEVEL, 41);

    // No guard is needed for this change, as the fixture's own one restores the language that was
    // current before the test.
    SetCurrentLanguage(LANG_SIMPLIFIED);
    strip->Retranslate();
    EXPECT_EQ(strip->NameLabel()->GetWindowText(), QStringLiteral("后左"));
    EXPECT_EQ(strip->PhaseButton()->GetWindowText(), QStringLiteral("180'"));

    // A strip made while Chinese is the language starts in it.
    CWinCH_n bass(&main, 5);
    EXPECT_EQ(bass.NameLabel()->GetWindowText(), QStringLiteral("右低"));
}

// The strip composes over the skin given after it was made, and the selection frame is one
// crisp pixel wide all round its edge.
TEST_F(ChannelStripTest, PaintsOverTheSkinWithOnePixelSelectionFrame)
{
    const QColor frameColour(0x95, 0x93, 0x1A);
    const QPoint onSkin = strip->geometry().topLeft();
    // Turns a point on the strip into one on the window's skin: with the strip at (648, 64), its
    // pixel (1, 1) is compared with skin pixel (649, 65).
    const auto skinAt = [&](QPoint p) { return main.skin.Image().pixelColor(onSkin + p); };
    ASSERT_FALSE(main.skin.IsEmpty());

    QImage picture = strip->grab().toImage();
    // Bottom right corner of the "CH3" label, clear of its text.
    const QPoint inLabel = strip->findChild<Cvox_CStatic *>()->geometry().bottomRight() - QPoint(1, 1);
    EXPECT_EQ(picture.pixelColor(inLabel), skinAt(inLabel));
    // Shows that the frame colour is absent before selection, so finding it on the edge afterwards
    // is due to SetSelected.
    EXPECT_NE(picture.pixelColor(0, 50), frameColour);

    strip->SetSelected(true);
    picture = strip->grab().toImage();
    const int w = picture.width(), h = picture.height();
    // On a scaled display the grabbed picture would be larger than the widget, and the pixel
    // positions below would no longer match the skin's.
    ASSERT_EQ(QSize(w, h), strip->size());
    for (const QPoint edge : {QPoint(0, 0), QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w - 1, h - 1),
                              QPoint(w / 3, h - 1), QPoint(0, h / 2)}) {
        SCOPED_TRACE(testing::Message() << edge.x() << "," << edge.y());
        EXPECT_EQ(picture.pixelColor(edge), frameColour);
    }
    // These points lie one pixel in from each edge. A thicker or blurred frame would tint them, so
    // they must still equal the skin exactly.
    for (const QPoint inside : {QPoint(1, 1), QPoint(w / 2, 1), QPoint(w - 2, h / 2), QPoint(w / 3, h - 2)}) {
        SCOPED_TRACE(testing::Message() << inside.x() << "," << inside.y());
        EXPECT_EQ(picture.pixelColor(inside), skinAt(inside));
    }
}

// ---------------------------------------------------------------------------------------------
// Reference-channel dialog

// The radio buttons are made in channel order.
QRadioButton *radioFor(const CCH_Two &dialog, int channel)
{
    // Channel 1 is element 0 of the list. A number outside the list gives null, which callers must
    // rule out before using the result.
    const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
    return channel >= 1 && channel <= radios.size() ? radios[channel - 1] : nullptr;
}

TEST(ReferenceChannelDialog, NamesEveryChannelAsItsStripDoesInEveryLanguage)
{
    struct Row {
        int language, channel;
        const char *text;
    };
    const Row rows[] = {
        {LANG_ENGLISH, 1, "Basis CH1 Front-Left"}, {LANG_ENGLISH, 2, "Basis CH2 Front-Right"},
        {LANG_ENGLISH, 3, "Basis CH3 Rear-Left"},  {LANG_ENGLISH, 4, "Basis CH4 Rear-Right"},
        {LANG_ENGLISH, 5, "Basis CH5 Left_Bass"},  {LANG_ENGLISH, 6, "Basis CH6 Right_Bass"},
        {LANG_SIMPLIFIED, 4, "以CH4后右为基准"},   {LANG_SIMPLIFIED, 5, "以CH5左低为基准"},
        {LANG_SIMPLIFIED, 6, "以CH6右低为基准"},   {LANG_TRADITIONAL, 1, "以CH1前左為基準"},
        {LANG_TRADITIONAL, 2, "以CH2前右為基準"},  {LANG_TRADITIONAL, 3, "以CH3後左為基準"},
        {LANG_TRADITIONAL, 6, "以CH6右低為基準"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Made before the dialog so that its captions load in the row's language, and undone at
        // the end of each pass.
        LanguageGuard language(row.language);
        // Group 2 offers only channels 1 to 4, yet rows for 5 and 6 are checked too: a disabled
        // choice still carries its full caption.
        CCH_Two dialog(nullptr, 2);
        ASSERT_NE(radioFor(dialog, row.channel), nullptr);
        EXPECT_EQ(radioFor(dialog, row.channel)->text(), QString::fromUtf8(row.text));
    }
}

TEST(ReferenceChannelDialog, OffersOnlyTheGroupsChannelsWithItsFirstChosen)
{
    LanguageGuard english(LANG_ENGLISH);
    struct Row {
        int group;
        std::vector<int> enabled;
        int preset;
    };
    // Each row gives the group, the channels it offers and the one chosen at the start, which is
    // the lowest offered: group 3 offers 5 and 6 and starts at 5.
    const Row rows[] = {{0, {1, 2}, 1}, {1, {3, 4}, 3}, {2, {1, 2, 3, 4}, 1}, {3, {5, 6}, 5}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.group);
        CCH_Two dialog(nullptr, row.group);
        EXPECT_EQ(dialog.Choice(), row.preset);
        for (int channel = 1; channel <= 6; ++channel) {
            SCOPED_TRACE(channel);
            const bool enabled = std::find(row.enabled.begin(), row.enabled.end(), channel) != row.enabled.end();
            QRadioButton *radio = radioFor(dialog, channel);
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(dialog.IsChoiceEnabled(channel), enabled);
            EXPECT_EQ(radio->isEnabled(), enabled);
            EXPECT_EQ(radio->isChecked(), channel == row.preset);
        }
    }
}

TEST(ReferenceChannelDialog, RadioButtonsSetTheChoice)
{
    LanguageGuard english(LANG_ENGLISH);
    CCH_Two dialog(nullptr, 2);
    radioFor(dialog, 4)->click();
    EXPECT_EQ(dialog.Choice(), 4);
    // Qt ignores click() on a disabled button, and SetChoice refuses a channel outside the group,
    // so the choice of 4 must outlast both attempts.
    radioFor(dialog, 5)->click(); // not part of All
    dialog.SetChoice(6);
    EXPECT_EQ(dialog.Choice(), 4);
    dialog.SetChoice(2);
    EXPECT_EQ(dialog.Choice(), 2);
    EXPECT_TRUE(radioFor(dialog, 2)->isChecked());
    EXPECT_FALSE(radioFor(dialog, 4)->isChecked());
}

TEST(ReferenceChannelDialog, HookAnswersWithoutShowingTheDialog)
{
    LanguageGuard chinese(LANG_SIMPLIFIED);
    int seenGroup = -1;
    // Each starts as the opposite of what is expected, so the checks fail if the hook is never
    // called.
    bool shown = true, topmost = false, modal = false;
    QStringList texts;
    // Ask hands the hook a fully built dialog and returns the hook's answer. The lambda refers to
    // this test's local variables, so it must not stay installed after the test ends.
    CCH_Two::SetHook([&](CCH_Two &dialog) {
        seenGroup = dialog.Group();
        shown = dialog.isVisible();
        topmost = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        modal = dialog.isModal();
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            texts << button->text();
        radioFor(dialog, 6)->click();
        return dialog.Choice();
    });
    EXPECT_EQ(CCH_Two::Ask(nullptr, 3), 6) << "the user's pick in the Bass group";
    EXPECT_EQ(seenGroup, 3);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(texts.contains(QStringLiteral("选择以哪个通道为基准")));
    EXPECT_TRUE(texts.contains(QStringLiteral("确定")));
    EXPECT_TRUE(texts.contains(QStringLiteral("退出")));

    CCH_Two::SetHook([](CCH_Two &dialog) {
        radioFor(dialog, 5)->click(); // not part of Rear: the first Rear channel stays chosen
        return dialog.Choice();
    });
    EXPECT_EQ(CCH_Two::Ask(nullptr, 1), 3);
    // The hook is shared by all dialogs in the process; left in place, it would answer for later
    // tests as well.
    CCH_Two::SetHook(nullptr);
}

} // namespace
