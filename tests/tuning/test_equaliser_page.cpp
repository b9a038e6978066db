// Equaliser page: "RST", "Pass", the bypass switches and the mode switch and what they send;
// edits on the boxes, sliders, lists and the graph kept together; keyboard navigation; the
// decoder and encoder; the language update; the layout.
#include "tuning/CWin_EQ.h"

#include "PageTestSupport.h"
#include "TempDir.h"
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/CVox_ComboBox.h"
#include "controls/CVox_Scope.h"
#include "controls/Cvox_CStatic.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "presets/Language.h"
#include "tuning/FilterImportDialog.h"
#include "tuning/ParameterModel.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <numeric>
#include <vector>

namespace {

using namespace pagetest;

constexpr int CHANNEL = 1; // window 7: a page that reported as window 6 would show up
constexpr int WINDOW = WINDOW_FIRST_EQUALISER + CHANNEL;

// Gives count successive numbers, so range(3, 2) is 3 and 4. Used from 0 it also runs over
// parameter numbers that no control has. Encode() gives -1 for those, which does no harm when two
// snapshots are compared. The count must not be negative, as it becomes a vector size.
std::vector<int> range(int first, int count)
{
    std::vector<int> numbers(size_t(count), 0);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// The register value a default band frequency ends up as: the box holds a step of the table.
int defaultFrequencyRegister(int band)
{
    // Registers are compared instead of hertz because low frequencies are not stored as plain
    // hertz: 19 Hz is 32958, which is 32768 plus 190 tenths, while 1000 Hz is simply 1000.
    return EncodeFrequency(DEFAULT_BAND_FREQUENCIES[size_t(band)]);
}

class EqualiserPageTest : public ::testing::Test {
protected:
    EqualiserPageTest()
    {
        SetCurrentLanguage(LANG_ENGLISH);
        SetMessageBoxHook([this](const MessageBoxRequest &request) {
            asked.push_back(request);
            return answer;
        });
        // A new page carries Chinese texts until its first language update, so Retranslate() is
        // needed before a test can compare English ones. The language has to be set before that
        // call.
        page = new CWin_EQ(&main, CHANNEL);
        page->setGeometry(408, 172, 821, 508);
        page->SetBackground(&main.skin);
        page->Retranslate();
    }
    ~EqualiserPageTest() override
    {
        // This body runs before the members are destroyed. The hooks are therefore gone while the
        // members they refer to still exist, and the next test starts without them and in the
        // language found at the start.
        SetFileDialogHook(nullptr);
        SetSaveFileDialogHook(nullptr);
        SetFilterImportDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetCurrentLanguage(savedLanguage);
    }

    // The parameter numbers reported since the last call, checking the window number.
    std::vector<int> reports() { return TakeReports(main, WINDOW); }
    // Reads the registers back from the page's controls in the order given, so the result can be
    // compared position by position with a list of expected or recorded values.
    std::vector<int> encoded(const std::vector<int> &parameters) const
    {
        std::vector<int> values;
        for (int n : parameters)
            values.push_back(page->Encode(n));
        return values;
    }
    // In the results 2 stands for a band that is bypassed or at 0 dB and 1 for a band with a gain,
    // in band order.
    std::vector<int> switchStates() const
    {
        std::vector<int> states;
        for (int b = 0; b < BAND_COUNT; ++b)
            states.push_back(page->BypassSwitch(b)->State());
        return states;
    }
    // Setting the text alone is no edit: Return makes the box take the text, snap it to its steps
    // and report.
    void type(CMy_Edit_0 *box, const QString &text)
    {
        box->EditField()->setText(text);
        key(box->EditField(), Qt::Key_Return);
    }
    // What a pick in the open list does: the list selects and tells its parent.
    void pick(CVox_ComboBox *list, int index)
    {
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand. Posted events are then delivered at once, so a caller can check
        // the reports straight after the pick.
        list->setCurrentIndex(index);
        emit list->activated(index);
        QCoreApplication::sendPostedEvents();
    }
    // Picks an entry of the tools menu as the user does: 0 import, 1 export filters.
    void tool(int entry)
    {
        // The menu is filled anew each time, so its entries match the page's present state.
        // Triggering runs the whole action before it returns, so the hooks for its dialogs must be
        // set beforehand.
        QMenu menu;
        page->FillToolsMenu(menu);
        menu.actions().at(entry)->trigger();
    }
    // Qt gives the keyboard focus only within an active window. Tests that use setFocus() or ask
    // for the focus widget need this first.
    void showActive()
    {
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    // Initialised before the constructor's body runs, so it holds the language from before the
    // switch to English.
    const int savedLanguage = CurrentLanguage();
    MainWindowStandIn main;
    CWin_EQ *page = nullptr;
    std::vector<MessageBoxRequest> asked;
    int answer = IDNO;
};

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(EqualiserPageTest, ResetAsksFirstAndOnYesRestoresBandsAndCornersButNotTypesOrLimiter)
{
    // Every kind of value is moved off its default, so that a reset which missed one would show.
    // Gains are 500 plus tenths of a decibel: 530 is +3 dB and 300 is -20 dB. Q is in hundredths,
    // so 250 is 2.5.
    page->Decode(EQ_BAND_FREQUENCY + 4, 2000);
    page->Decode(EQ_BAND_Q + 2, 250);
    page->Decode(EQ_BAND_GAIN + 0, 530);
    page->Decode(EQ_BAND_GAIN + 9, 300);
    page->Decode(EQ_HIGH_PASS_CORNER, EncodeFrequency(80));
    page->Decode(EQ_LOW_PASS_CORNER, 5040);
    page->Decode(EQ_HIGH_PASS_CODE, 22);
    page->Decode(EQ_LIMITER_THRESHOLD, 440);
    // A snapshot of every parameter number, taken before the first click. It proves that "No"
    // leaves all the controls alone, not just those set above.
    const std::vector<int> all = range(0, CWin_EQ::PARAMETER_COUNT);
    const std::vector<int> before = encoded(all);
    CVox_Scope *graph = page->Graph();
    const auto band = [graph](int b) { return graph->Point(CVox_Scope::POINT_FIRST_BAND + b); };
    const auto corner = [graph](int side) { return graph->Point(side).frequency; };

    answer = IDNO;
    clickCentre(page->ResetButton());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Whether to reset EQ");
    EXPECT_EQ(asked[0].caption, "Tip!");
    // The low four bits hold the button set. The mask leaves out the icon and other style bits,
    // which this test does not fix.
    EXPECT_EQ(asked[0].type & 0x0F, unsigned(MB_YESNO));
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(encoded(all), before) << "No changes nothing";
    EXPECT_DOUBLE_EQ(band(4).frequency, 2000);
    EXPECT_DOUBLE_EQ(band(2).q, 2.5);
    // The graph counts gain in tenths of a decibel without the 500 of the register, so 530 shows
    // as 30 and 300 as -200.
    EXPECT_EQ(band(0).gain, 30);
    EXPECT_EQ(band(9).gain, -200);
    EXPECT_DOUBLE_EQ(corner(0), 80);
    EXPECT_DOUBLE_EQ(corner(1), 5040);

    answer = IDYES;
    clickCentre(page->ResetButton());
    // The order matters to the comparison: frequency, Q and gain band by band, then the two
    // corners. Band frequencies begin at number 0, so b alone is the frequency parameter. That
    // makes 32 reports, sent also for values that were already at their default.
    std::vector<int> expected;
    for (int b = 0; b < BAND_COUNT; ++b)
        expected.insert(expected.end(), {b, EQ_BAND_Q + b, EQ_BAND_GAIN + b});
    expected.insert(expected.end(), {EQ_HIGH_PASS_CORNER, EQ_LOW_PASS_CORNER});
    EXPECT_EQ(reports(), expected);
    for (int b = 0; b < BAND_COUNT; ++b) {
        EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + b), defaultFrequencyRegister(b)) << b;
        EXPECT_EQ(page->Encode(EQ_BAND_Q + b), 119) << b;
        EXPECT_EQ(page->Encode(EQ_BAND_GAIN + b), 500) << b;
        EXPECT_EQ(page->Slider(b)->Position(), 0) << b;
    }
    EXPECT_EQ(page->FrequencyBox(9)->Text(), "16000");
    // The parked high-pass corner is 19 Hz, 32768 + 190, and its box shows "OFF" instead of a
    // number. The low-pass parks at 20600 Hz.
    EXPECT_EQ(page->Encode(EQ_HIGH_PASS_CORNER), 32958);
    EXPECT_EQ(page->CornerBox(0)->Text(), "OFF");
    EXPECT_EQ(page->Encode(EQ_LOW_PASS_CORNER), 20600);
    // With all ten gains at 0 no band is active, so "Pass" and every bypass switch turn on by
    // themselves.
    EXPECT_EQ(page->PassButton()->State(), BUTTON_ON);
    EXPECT_EQ(switchStates(), std::vector<int>(10, 2));
    EXPECT_FALSE(page->Graph()->EqualiserOn());
    // The graph shows the default bands as they are (50 and 80 Hz lie between table steps), flat,
    // and both corners parked.
    for (int b = 0; b < BAND_COUNT; ++b) {
        EXPECT_DOUBLE_EQ(band(b).frequency, DEFAULT_BAND_FREQUENCIES[size_t(b)]) << b;
        EXPECT_DOUBLE_EQ(band(b).q, 1.19) << b;
        EXPECT_EQ(band(b).gain, 0) << b;
        EXPECT_EQ(band(b).y, 0) << b;
    }
    EXPECT_DOUBLE_EQ(corner(0), 19);
    EXPECT_DOUBLE_EQ(corner(1), 20600);
    EXPECT_EQ(graph->HighPassCode(), 22) << "types and slopes stay";
    EXPECT_EQ(page->Encode(EQ_HIGH_PASS_CODE), 22) << "types and slopes stay";
    EXPECT_EQ(page->Encode(EQ_LIMITER_THRESHOLD), 440) << "the limiter stays";
}

TEST_F(EqualiserPageTest, PassSendsZeroForEveryBandAndTheSecondPressRestoresTheGains)
{
    // Only bands 1 and 6 get a gain. The other eight must stay at 0 dB after the second press,
    // which shows that "Pass" restores each band's own value.
    page->Decode(EQ_BAND_GAIN + 0, EncodeGain(3));
    page->Decode(EQ_BAND_GAIN + 5, EncodeGain(-2));
    ASSERT_EQ(page->PassButton()->State(), BUTTON_OFF);
    const std::vector<int> gains = range(EQ_BAND_GAIN, BAND_COUNT);

    clickCentre(page->PassButton());
    // All ten gains are sent, also the eight that were already 0, and the same ten again on the
    // second press.
    EXPECT_EQ(reports(), gains);
    EXPECT_EQ(encoded(gains), std::vector<int>(10, 500));
    EXPECT_EQ(page->Slider(0)->Position(), 0);
    EXPECT_EQ(page->PassButton()->State(), BUTTON_ON);
    EXPECT_EQ(switchStates(), std::vector<int>(10, 2));
    EXPECT_FALSE(page->Graph()->EqualiserOn());

    clickCentre(page->PassButton());
    EXPECT_EQ(reports(), gains);
    std::vector<int> restored(10, 500);
    // +3 dB is 500 + 30 and -2 dB is 500 - 20. The slider of band 6 counts the same tenths without
    // the offset, hence -20 below.
    restored[0] = 530;
    restored[5] = 480;
    EXPECT_EQ(encoded(gains), restored);
    EXPECT_EQ(page->Slider(5)->Position(), -20);
    EXPECT_EQ(page->PassButton()->State(), BUTTON_OFF);
    // Only the two bands with a gain come back as active. A band at 0 dB keeps its switch on
    // although "Pass" is off.
    EXPECT_EQ(switchStates(), (std::vector<int>{1, 2, 2, 2, 2, 1, 2, 2, 2, 2}));
    EXPECT_TRUE(page->Graph()->EqualiserOn());
}

TEST_F(EqualiserPageTest, BypassSwitchKeepsTheGainAndTheLastZeroBandTurnsPassOn)
{
    // Two active bands are needed: while one is bypassed, the other must keep "Pass" off.
    page->Decode(EQ_BAND_GAIN + 2, EncodeGain(4.5));
    page->Decode(EQ_BAND_GAIN + 7, EncodeGain(-1));
    struct Step {
        const char *what;
        int band;
        int gain; // register value sent
        int switchAfter;
        int passAfter;
    };
    // The rows run on one page and build on each other. Bypassing band 3 sends 500 and keeps 4.5
    // dB aside, and the next click brings back 545. Band 5 never had a gain, so its click sends
    // 500 again. "Pass" turns on only in the last row, when bands 3 and 8 are both bypassed.
    const Step steps[] = {
        {"bypass band 3", 2, 500, 2, 1},
        {"bring band 3 back", 2, 545, 1, 1},
        {"band 5 has nothing to bring back", 4, 500, 2, 1},
        {"bypass band 8", 7, 500, 2, 1},
        {"bypass band 3 again: nothing active", 2, 500, 2, 2},
    };
    for (const Step &s : steps) {
        clickCentre(page->BypassSwitch(s.band));
        EXPECT_EQ(reports(), std::vector<int>{EQ_BAND_GAIN + s.band}) << s.what;
        EXPECT_EQ(page->Encode(EQ_BAND_GAIN + s.band), s.gain) << s.what;
        EXPECT_EQ(page->BypassSwitch(s.band)->State(), s.switchAfter) << s.what;
        EXPECT_EQ(page->PassButton()->State(), s.passAfter) << s.what;
        // The colour marks the band edited last, so it must follow each click, even one that
        // changes no value.
        EXPECT_EQ(page->NumberLabel(s.band)->TextColour(), 0xFFFF0000u) << s.what;
    }

    // Typing 0 into the last active band's gain box bypasses it and turns "Pass" on.
    clickCentre(page->BypassSwitch(7));
    ASSERT_EQ(page->PassButton()->State(), BUTTON_OFF);
    reports();
    type(page->GainBox(7), QStringLiteral("0"));
    EXPECT_EQ(reports(), std::vector<int>{EQ_BAND_GAIN + 7});
    EXPECT_EQ(page->BypassSwitch(7)->State(), BUTTON_ON);
    EXPECT_EQ(page->PassButton()->State(), BUTTON_ON);
}

TEST_F(EqualiserPageTest, ModeSwitchSendsEveryQAndGraphicModeFixesQAndLocksTheBands)
{
    // Checks what the mode locks. Frequency and Q boxes lose their edit field, while the gain
    // boxes stay editable in both modes. The page is not shown in this test, so isVisibleTo() is
    // used: it tells whether the field would be visible if the page were.
    const auto readOnly = [this](bool expected) {
        for (int b = 0; b < BAND_COUNT; ++b) {
            for (CMy_Edit_0 *box : {page->FrequencyBox(b), page->QBox(b)}) {
                EXPECT_EQ(box->IsEditable(), !expected) << b;
                EXPECT_EQ(box->EditField()->isVisibleTo(page), !expected) << b;
            }
            EXPECT_TRUE(page->GainBox(b)->IsEditable());
        }
        EXPECT_EQ(page->Graph()->BandFrequencyLock(), expected);
        EXPECT_EQ(page->Graph()->ShowQHandles(), !expected);
    };
    EXPECT_TRUE(page->GraphicMode());
    EXPECT_EQ(page->ModeButton()->GetWindowText(), "GEQ Mode");
    readOnly(true);

    // Set while the page is still in graphic mode. The value must survive the change to parametric
    // mode and be lost only on the way back.
    page->Decode(EQ_BAND_Q + 3, 250);
    const std::vector<int> qs = range(EQ_BAND_Q, BAND_COUNT);
    clickCentre(page->ModeButton());
    EXPECT_FALSE(page->GraphicMode());
    EXPECT_EQ(page->ModeButton()->GetWindowText(), "PEQ Mode");
    EXPECT_EQ(reports(), qs) << "the Q values are sent unchanged";
    EXPECT_EQ(page->Encode(EQ_BAND_Q + 3), 250);
    readOnly(false);

    type(page->QBox(6), QStringLiteral("4"));
    EXPECT_EQ(reports(), std::vector<int>{EQ_BAND_Q + 6});
    EXPECT_DOUBLE_EQ(page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + 6).q, 4.0);

    // Going back is not neutral: the 2.5 of band 4 and the 4.0 just typed for band 7 both become
    // 1.19, and all ten values are sent as 119.
    clickCentre(page->ModeButton());
    EXPECT_TRUE(page->GraphicMode());
    EXPECT_EQ(page->ModeButton()->GetWindowText(), "GEQ Mode");
    EXPECT_EQ(reports(), qs);
    EXPECT_EQ(encoded(qs), std::vector<int>(10, 119));
    for (int b = 0; b < BAND_COUNT; ++b)
        EXPECT_DOUBLE_EQ(page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + b).q, 1.19) << b;
    readOnly(true);
}

// ---------------------------------------------------------------------------------------------
// Edits

TEST_F(EqualiserPageTest, BoxesSliderAndGraphFollowEachOtherAndReportTheirParameter)
{
    clickCentre(page->ModeButton()); // parametric: frequency boxes take typing
    reports();
    // Has to be a reference. The checks below read it after each edit and expect the graph's
    // present point, which a copy would not follow.
    const ResponsePoint &band4 = page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + 4);

    // 1234 is not a step of the frequency table. The box takes the step 1240, and the graph gets
    // that value and not the typed one.
    type(page->FrequencyBox(4), QStringLiteral("1234"));
    EXPECT_EQ(reports(), std::vector<int>{4});
    EXPECT_EQ(page->Encode(4), 1240);
    EXPECT_DOUBLE_EQ(band4.frequency, 1240);

    // -7.5 dB is -75 on the slider and the graph, and 500 - 75 = 425 as a register.
    type(page->GainBox(4), QStringLiteral("-7.5"));
    EXPECT_EQ(reports(), std::vector<int>{EQ_BAND_GAIN + 4});
    EXPECT_EQ(page->Slider(4)->Position(), -75);
    EXPECT_EQ(band4.gain, -75);
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 4), 425);

    // One arrow key press moves the slider by its smallest step, 0.1 dB, so the register goes from
    // 425 to 426 and box and graph follow.
    key(page->Slider(4), Qt::Key_Up);
    EXPECT_EQ(reports(), std::vector<int>{EQ_BAND_GAIN + 4});
    EXPECT_EQ(page->GainBox(4)->Text(), "-7.4");
    EXPECT_EQ(band4.gain, -74);
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 4), 426);
    EXPECT_EQ(page->Slider(4)->Focused(), 1) << "the edited band is marked";
    EXPECT_EQ(page->NumberLabel(4)->TextColour(), 0xFFFF0000u);
    EXPECT_EQ(page->NumberLabel(3)->TextColour(), PAGE_LABEL_COLOUR);
    EXPECT_EQ(page->FocusField(), EQ_BAND_GAIN + 4);

    // Panel boxes: the corners reach the graph, the limiter only the main window.
    type(page->CornerBox(0), QStringLiteral("80"));
    type(page->CornerBox(1), QStringLiteral("12000"));
    type(page->ThresholdBox(), QStringLiteral("-6"));
    type(page->AttackBox(), QStringLiteral("2.5"));
    pick(page->ReleaseList(), 4);
    // One report for each edit, in the order of the edits. The release list counts like the boxes,
    // because pick() tells the page as a user's choice would.
    EXPECT_EQ(reports(), (std::vector<int>{EQ_HIGH_PASS_CORNER, EQ_LOW_PASS_CORNER, EQ_LIMITER_THRESHOLD,
                                           EQ_LIMITER_ATTACK, EQ_LIMITER_RELEASE}));
    // The typed 80 snaps to the step 80.3 Hz, stored as 32768 + 803 = 33571. The threshold of -6
    // is 500 - 60 = 440, and the attack of 2.5 ms becomes 3 ms, stored as 30 tenths.
    EXPECT_DOUBLE_EQ(page->Graph()->Point(CVox_Scope::POINT_HIGH_PASS).frequency, 80.3);
    EXPECT_DOUBLE_EQ(page->Graph()->Point(CVox_Scope::POINT_LOW_PASS).frequency, 12000);
    EXPECT_EQ(
        encoded({EQ_HIGH_PASS_CORNER, EQ_LOW_PASS_CORNER, EQ_LIMITER_THRESHOLD, EQ_LIMITER_ATTACK, EQ_LIMITER_RELEASE}),
        (std::vector<int>{33571, 12000, 440, 30, 16}));
}

TEST_F(EqualiserPageTest, FilterListsSendTheCodeOfTypeAndSlope)
{
    // A type list and a slope list share one parameter, so both report the same number. Each has
    // its own focus field, though: the slope list's is the parameter number plus one.
    struct Pick {
        int side;
        bool slope; // else the type list
        int index;
        int reported;
        int focus;
        int code;
    };
    // The rows build on each other, as a code joins the present type and slope. Choosing Bessel at
    // the initial 6 dB gives 42, and choosing 24 dB then keeps Bessel and gives 22. Slopes rise by
    // 6 dB for each index, so index 3 is 24 dB and index 7 is 48 dB.
    const Pick picks[] = {
        {0, false, FILTER_BESSEL, EQ_HIGH_PASS_CODE, EQ_HIGH_PASS_CODE, 42}, // Bessel, 6dB/Oct
        {0, true, 3, EQ_HIGH_PASS_CODE, EQ_HIGH_PASS_CODE + 1, 22},          // Bessel, 24dB/Oct
        {0, true, SLOPE_OFF, EQ_HIGH_PASS_CODE, EQ_HIGH_PASS_CODE + 1, 66},
        {1, false, FILTER_LINKWITZ, EQ_LOW_PASS_CODE, EQ_LOW_PASS_CODE, 45},
        {1, true, 7, EQ_LOW_PASS_CODE, EQ_LOW_PASS_CODE + 1, 31}, // Link, 48dB/Oct
    };
    for (const Pick &p : picks) {
        // A side of 0 is the high-pass and 1 the low-pass, for the lists as well as for the
        // graph's codes checked below.
        pick(p.slope ? page->SlopeList(p.side) : page->TypeList(p.side), p.index);
        EXPECT_EQ(reports(), std::vector<int>{p.reported}) << p.code;
        EXPECT_EQ(page->Encode(p.reported), p.code);
        EXPECT_EQ(page->FocusField(), p.focus) << p.code;
        EXPECT_EQ(p.side == 0 ? page->Graph()->HighPassCode() : page->Graph()->LowPassCode(), p.code);
    }
}

TEST_F(EqualiserPageTest, DraggingABandMarkerReportsOnlyWhatItMovesAsOneActionAndTheBoxesFollow)
{
    CVox_Scope *graph = page->Graph();
    const int band = 3;
    // Kept from before the drag, since the test must show that 25 pixels of sideways movement
    // leave the marker in its column.
    const int column = graph->Point(CVox_Scope::POINT_FIRST_BAND + band).x;
    const QPoint start = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band);
    reports();
    // Qt's move events name no button of their own and carry the held one separately, so the moves
    // pass NoButton together with LeftButton. Only press and release name the left button as the
    // cause.
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int dy = 10; dy <= 40; dy += 10)
        mouse(graph, QEvent::MouseMove, start + QPoint(25, -dy), Qt::NoButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, start + QPoint(25, -40), Qt::LeftButton, Qt::NoButton);

    // Graphic mode: the band moves only vertically, so each move sends its gain alone, carrying
    // the value the graph gave; the press and the release bracket the drag.
    const std::vector<int> values = main.values;
    // 1 is the start of an action and 0 its end. A single pair means the four moves count as one
    // step.
    EXPECT_EQ(main.actions, (std::vector<int>{1, 0}));
    EXPECT_EQ(reports(), std::vector<int>(4, EQ_BAND_GAIN + band));
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values.back(), 569);

    // 40 pixels up is 40 * 400 / 233 tenths of a dB, rounded half up: +6.9 dB. The band stays on
    // its column, whose frequency snaps back to 315 Hz.
    const ResponsePoint &point = graph->Point(CVox_Scope::POINT_FIRST_BAND + band);
    EXPECT_EQ(point.gain, 69);
    EXPECT_DOUBLE_EQ(point.frequency, 315);
    EXPECT_DOUBLE_EQ(point.q, 1.19);
    EXPECT_EQ(page->GainBox(band)->Text(), "6.9");
    EXPECT_EQ(page->Slider(band)->Position(), 69);
    EXPECT_EQ(page->FrequencyBox(band)->Text(), "315");
    EXPECT_EQ(page->QBox(band)->Text(), "1.19");
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + band), 569);
    EXPECT_EQ(page->Encode(band), 315);
    EXPECT_EQ(page->Encode(EQ_BAND_Q + band), 119);
    EXPECT_EQ(point.x, column) << "graphic mode: the band moves only vertically";
    EXPECT_EQ(page->BypassSwitch(band)->State(), BUTTON_OFF);
    EXPECT_EQ(page->PassButton()->State(), BUTTON_OFF);
    EXPECT_TRUE(graph->EqualiserOn());
    EXPECT_EQ(page->NumberLabel(band)->TextColour(), 0xFFFF0000u);
}

// A click on one band's marker sends only that band, also where the marker lies on the Q handle
// of the band selected before (hidden in graphic mode, shown in parametric mode), and also when
// the marker is then dragged: the band selected before keeps its Q.
// Whatever a press starts is one action up to its release: a slider drag, "RST", "Pass".
TEST_F(EqualiserPageTest, AFaderDragAndEachButtonPressIsOneAction)
{
    reports();
    CEQ_G_1 *slider = page->Slider(2);
    const QPoint centre(slider->width() / 2, slider->height() / 2);
    // Four moves, each 6 pixels higher than the one before. Only a lower limit for the reports is
    // checked, as their number depends on how pixels turn into slider steps.
    mouse(slider, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    for (int dy = 6; dy <= 24; dy += 6)
        mouse(slider, QEvent::MouseMove, centre + QPoint(0, -dy), Qt::NoButton, Qt::LeftButton);
    mouse(slider, QEvent::MouseButtonRelease, centre + QPoint(0, -24), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(main.actions, (std::vector<int>{1, 0}));
    // The call also empties the list of actions. Without it the next check would see the slider's
    // pair in front of the one from "RST".
    EXPECT_GE(reports().size(), 2u) << "the moves report as they go";

    // With the default "No" the reset would change nothing. With "Yes" its 32 reports must still
    // lie inside a single pair.
    answer = IDYES;
    clickCentre(page->ResetButton());
    EXPECT_EQ(main.actions, (std::vector<int>{1, 0}));
    reports();
    clickCentre(page->PassButton());
    EXPECT_EQ(main.actions, (std::vector<int>{1, 0}));
}

TEST_F(EqualiserPageTest, ClickingABandAfterAnotherSendsNothingForTheOneBefore)
{
    CVox_Scope *graph = page->Graph();
    // Graphic mode comes first because the page starts in it, so the mode button is clicked only
    // once. Only the last row drags, since a sideways move has an effect only in parametric mode,
    // where the frequency is free.
    const struct {
        bool graphic;
        int before, clicked; // bands 3 then 4, 7 then 9
        int dx;              // a drag of the clicked marker before the release
    } cases[] = {{true, 2, 3, 0}, {true, 6, 8, 0}, {false, 2, 3, 0}, {false, 2, 3, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.graphic ? "graphic" : "parametric") << ", band " << c.before + 1
                                        << " then " << c.clicked + 1 << " moved by " << c.dx);
        if (page->GraphicMode() != c.graphic)
            clickCentre(page->ModeButton());
        // Selects the band before. The click may report something of its own kind, so the record
        // is emptied before the press that matters.
        QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier,
                          graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + c.before));
        reports();

        // Asked for after the first click, so the press goes to the place where the marker lies
        // now.
        const QPoint marker = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + c.clicked);
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, marker);
        if (c.dx != 0)
            QTest::mouseMove(graph, marker + QPoint(c.dx, 0));
        // Released where the move ended, so the release adds no movement. The drag therefore gives
        // exactly one report, the frequency of the clicked band, whose parameter number is the
        // band's own index.
        QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, marker + QPoint(c.dx, 0));
        // The press changes nothing and sends nothing; a sideways move sends the frequency.
        const std::vector<int> expected = c.dx != 0 ? std::vector<int>{c.clicked} : std::vector<int>{};
        EXPECT_EQ(reports(), expected);
        // 119 is the 1.19 every band starts with. Register, box and graph are all checked, as a
        // drag of the Q handle would change the three together.
        EXPECT_EQ(page->Encode(EQ_BAND_Q + c.before), 119);
        EXPECT_EQ(page->QBox(c.before)->Text(), "1.19");
        EXPECT_DOUBLE_EQ(graph->Point(CVox_Scope::POINT_FIRST_BAND + c.before).q, 1.19);
    }
}

TEST_F(EqualiserPageTest, HighPassPointDraggedToTheFarLeftShowsOffAndSendsTheParkedCorner)
{
    CVox_Scope *graph = page->Graph();
    // Starts well away from the parked position, so that the drag has something to change.
    page->Decode(EQ_HIGH_PASS_CORNER, 500);
    ASSERT_TRUE(reports().empty());
    const QPoint start = graph->MarkerCentre(CVox_Scope::POINT_HIGH_PASS);
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // 50 pixels left of the graph's edge. The graph still gets the move because the button is
    // held, and it has to limit the corner to its parked end.
    mouse(graph, QEvent::MouseMove, QPoint(-50, start.y()), Qt::NoButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, QPoint(-50, start.y()), Qt::LeftButton, Qt::NoButton);

    const std::vector<int> sent = reports();
    // Must come first: for an empty list the next comparison would hold without a single report.
    // That comparison then says that each report, however many there are, names the high-pass
    // corner.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent, std::vector<int>(sent.size(), EQ_HIGH_PASS_CORNER));
    EXPECT_EQ(page->CornerBox(0)->Text(), "OFF");
    // "OFF" in the box is the parked corner of 19 Hz, sent as 32768 + 190 = 32958.
    EXPECT_EQ(page->Encode(EQ_HIGH_PASS_CORNER), 32958);
    EXPECT_EQ(page->Encode(EQ_LOW_PASS_CORNER), 20600) << "the other corner stays";
}

// ---------------------------------------------------------------------------------------------
// Keyboard

TEST_F(EqualiserPageTest, TabAndArrowsWalkTheFieldsSkippingReadOnlyBoxesAndWrapAtTheEnds)
{
    showActive();
    struct Case {
        bool graphic;
        int from;
        int key;
        int to;    // field that has the keyboard afterwards
        int focus; // focus field afterwards
    };
    // Fields are walked by number, and the boxes that graphic mode locks are passed over. At
    // either end the keyboard stays in its widget and only the focus field wraps, to 0 after the
    // last field and to the release list before the first. This is why to and focus differ in
    // those rows.
    const Case cases[] = {
        {true, EQ_BAND_GAIN + 9, Qt::Key_Tab, EQ_HIGH_PASS_CORNER, EQ_HIGH_PASS_CORNER},
        {true, EQ_HIGH_PASS_CORNER, Qt::Key_Left, EQ_BAND_GAIN + 9, EQ_BAND_GAIN + 9},
        {true, EQ_HIGH_PASS_CODE + 1, Qt::Key_Right, EQ_LOW_PASS_CORNER, EQ_LOW_PASS_CORNER},
        {true, EQ_LOW_PASS_CODE + 1, Qt::Key_Tab, EQ_LIMITER_THRESHOLD, EQ_LIMITER_THRESHOLD},
        {true, EQ_LIMITER_ATTACK, Qt::Key_Backtab, EQ_LIMITER_THRESHOLD, EQ_LIMITER_THRESHOLD},
        {true, EQ_LIMITER_RELEASE, Qt::Key_Tab, EQ_LIMITER_RELEASE, 0},
        {true, EQ_BAND_GAIN, Qt::Key_Left, EQ_BAND_GAIN, EQ_LIMITER_RELEASE},
        {false, EQ_BAND_FREQUENCY + 9, Qt::Key_Right, EQ_BAND_Q, EQ_BAND_Q},
        {false, EQ_BAND_Q, Qt::Key_Left, EQ_BAND_FREQUENCY + 9, EQ_BAND_FREQUENCY + 9},
        {false, EQ_BAND_FREQUENCY, Qt::Key_Left, EQ_BAND_FREQUENCY, EQ_LIMITER_RELEASE},
    };
    for (const Case &c : cases) {
        if (page->GraphicMode() != c.graphic)
            clickCentre(page->ModeButton());
        // Qt sends no focus event to a widget that already has the keyboard. A new row should
        // therefore not start at the widget where a wrap has just left it, or the focus field
        // would still hold the wrapped number.
        page->FieldWidget(c.from)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(page->FocusField(), c.from);
        // The key goes to the widget that has the keyboard, as a real one would, and not to the
        // page.
        key(QApplication::focusWidget(), c.key);
        EXPECT_EQ(QApplication::focusWidget(), page->FieldWidget(c.to)) << c.from << " key " << c.key;
        EXPECT_EQ(page->FocusField(), c.focus) << c.from << " key " << c.key;
    }

    // After a wrap the next press reaches the end field again: the first one graphic mode offers.
    clickCentre(page->ModeButton());
    ASSERT_TRUE(page->GraphicMode());
    page->FieldWidget(EQ_LIMITER_RELEASE)->setFocus(Qt::OtherFocusReason);
    // The first Tab sets the focus field to 0 and leaves the keyboard in the release list. The
    // second looks from 0 for a field that takes typing and, with frequency and Q locked, finds
    // the first gain box.
    key(QApplication::focusWidget(), Qt::Key_Tab);
    key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->FieldWidget(EQ_BAND_GAIN));
    EXPECT_EQ(page->FocusField(), EQ_BAND_GAIN);
}

// On the graph the keys edit the selected point and keep the keyboard: Left/Right step the
// frequency, Shift+Left/Right the Q, Page Up the gain by 1 dB, Up a crossover's corner upwards;
// [ and ] pick the marker. Each step reports only what it moved. Tab still walks the fields.
TEST_F(EqualiserPageTest, GraphKeysEditTheSelectedPointWithoutLeavingTheGraph)
{
    showActive();
    clickCentre(page->ModeButton()); // parametric: frequency and Q take edits
    // Put on a table step, so that the later Up key has a known next one: 80.3 Hz goes to 81.8 Hz.
    page->Decode(EQ_HIGH_PASS_CORNER, EncodeFrequency(80.3));
    CVox_Scope *graph = page->Graph();
    // The click does two things the keys depend on: it selects band 4 and gives the graph the
    // keyboard.
    QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier, graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + 3));
    ASSERT_EQ(QApplication::focusWidget(), graph);
    reports();

    // The steps follow each other on one graph. Going left, the brackets pass the bands down to
    // the first, then the low-pass and then the high-pass. They send nothing, so the box named
    // there only shows that its value has not changed.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> sent;
        CMy_Edit_0 *box; // shows the new value
        const char *text;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {EQ_BAND_FREQUENCY + 3}, page->FrequencyBox(3), "321"},
        {Qt::Key_Left, Qt::ShiftModifier, {EQ_BAND_Q + 3}, page->QBox(3), "1.12"},
        {Qt::Key_PageUp, Qt::NoModifier, {EQ_BAND_GAIN + 3}, page->GainBox(3), "1.0"},
        {Qt::Key_BracketRight, Qt::NoModifier, {}, page->GainBox(4), "0.0"},
        {Qt::Key_Left, Qt::NoModifier, {EQ_BAND_FREQUENCY + 4}, page->FrequencyBox(4), "618"},
        {Qt::Key_BracketLeft, Qt::NoModifier, {}, page->GainBox(3), "1.0"},
        {Qt::Key_BracketLeft, Qt::NoModifier, {}, page->GainBox(2), "0.0"},
        {Qt::Key_BracketLeft, Qt::NoModifier, {}, page->GainBox(1), "0.0"},
        {Qt::Key_BracketLeft, Qt::NoModifier, {}, page->GainBox(0), "0.0"},
        {Qt::Key_BracketLeft, Qt::NoModifier, {}, page->CornerBox(1), "20600"},
        {Qt::Key_BracketLeft, Qt::NoModifier, {}, page->CornerBox(0), "80.3"},
        {Qt::Key_Up, Qt::NoModifier, {EQ_HIGH_PASS_CORNER}, page->CornerBox(0), "81.8"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key << " modifiers " << s.modifiers.toInt());
        key(graph, s.key, s.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), graph);
        EXPECT_EQ(reports(), s.sent);
        EXPECT_EQ(s.box->Text(), s.text);
    }
    // The one Page Up gave 1.0 dB, which is 510 as a register and 10 on the slider. The frequency
    // and Q steps left the gain alone.
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 3), 510);
    EXPECT_EQ(page->Slider(3)->Position(), 10);
    EXPECT_EQ(page->Encode(EQ_HIGH_PASS_CORNER), EncodeFrequency(81.8));

    // A band picked with the brackets is marked like a clicked one.
    key(graph, Qt::Key_BracketRight);
    // Two steps right from the high-pass: the first selects the low-pass, the second the first
    // band.
    key(graph, Qt::Key_BracketRight);
    EXPECT_EQ(page->NumberLabel(0)->TextColour(), 0xFFFF0000u);
    key(graph, Qt::Key_Tab);
    // The focus field follows the selected marker. Tab therefore goes on from the first band's
    // gain to the second band's, not from the field used before the graph.
    EXPECT_EQ(QApplication::focusWidget(), page->FieldWidget(EQ_BAND_GAIN + 1));
}

// Ctrl+wheel and Page Up/Page Down step a band's gain by 1 dB on its box and its slider; the wheel
// alone keeps 0.1 dB.
TEST_F(EqualiserPageTest, CtrlWheelAndPageKeysStepTheGainByOneDecibel)
{
    // A delta of 120 is one notch of the wheel. On the box 0 goes to 1.0, Page Up makes it 2.0,
    // and the plain notch down takes 0.1 off, leaving 1.9.
    wheel(page->GainBox(6), 120, Qt::ControlModifier);
    key(page->GainBox(6)->EditField(), Qt::Key_PageUp);
    wheel(page->GainBox(6), -120);
    EXPECT_EQ(page->GainBox(6)->Text(), "1.9");
    // Three steps of 1 dB down on the slider, one by the wheel and two by the key: 1.9 - 3 = -1.1.
    // The slider has to continue from the value the box set.
    wheel(page->Slider(6), -120, Qt::ControlModifier);
    key(page->Slider(6), Qt::Key_PageDown);
    key(page->Slider(6), Qt::Key_PageDown);
    // Three edits on the box and three on the slider, each reported exactly once. The controls
    // update each other without a second report.
    EXPECT_EQ(reports(), std::vector<int>(6, EQ_BAND_GAIN + 6));
    EXPECT_EQ(page->GainBox(6)->Text(), "-1.1");
    EXPECT_EQ(page->Slider(6)->Position(), -11);
    EXPECT_EQ(page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + 6).gain, -11);
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 6), 489);
}

TEST_F(EqualiserPageTest, GraphicModeTakesTheKeyboardFromABoxItMakesReadOnlyWithoutReporting)
{
    showActive();
    clickCentre(page->ModeButton());
    ASSERT_FALSE(page->GraphicMode());
    // This Q box is about to lose its edit field. The keyboard must leave it without the box
    // taking that as a finished edit.
    page->FieldWidget(EQ_BAND_Q + 2)->setFocus(Qt::OtherFocusReason);
    reports();

    // The mode switch as the keyboard would leave it: clicked without taking the focus.
    page->ModeButton()->SetState(BUTTON_OFF);
    page->sendMessage(13026, 2, 2);
    // Exactly the ten Q values the mode switch sends. An extra number would come from a box that
    // reported while the keyboard moved.
    EXPECT_EQ(reports(), range(EQ_BAND_Q, BAND_COUNT)) << "no box took the focus and reported";
    EXPECT_FALSE(page->QBox(2)->EditField()->hasFocus());
    // The press works only if some widget still has the keyboard. From the third Q field the walk
    // passes the locked ones and stops at the first gain box.
    key(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), page->FieldWidget(EQ_BAND_GAIN));
}

// ---------------------------------------------------------------------------------------------
// Decoder and encoder

TEST_F(EqualiserPageTest, DecodedValuesEncodeBackAndNeverReport)
{
    struct Row {
        int parameter;
        int value;
        int encoded; // what the controls give back: snapped to their tables, but for frequencies
    };
    // Frequencies with the 32768 offset are tenths of a hertz, so 33274 is 50.6 Hz. Band
    // frequencies have a lower limit of 19.7 Hz, but the high-pass corner may go down to its
    // parked 19 Hz. Other values snap: a Q of 1.23 goes to 1.26, and an attack of 2.5 ms goes to 3
    // ms.
    const Row rows[] = {
        {EQ_BAND_FREQUENCY + 0, 33274, 33274}, // 50.6 Hz
        {EQ_BAND_FREQUENCY + 3, 32965, 32965}, // 19.7 Hz, the lowest band
        {EQ_BAND_FREQUENCY + 5, 1000, 1000},
        {EQ_BAND_FREQUENCY + 9, 20600, 20600},
        {EQ_BAND_FREQUENCY + 7, 6000, 6000},   // between two steps: kept as it is
        {EQ_BAND_FREQUENCY + 8, 32958, 32965}, // below the lowest band frequency
        {EQ_BAND_Q + 0, 40, 40},
        {EQ_BAND_Q + 4, 250, 250},
        {EQ_BAND_Q + 9, 12800, 12800},
        {EQ_BAND_Q + 6, 123, 126},
        {EQ_BAND_GAIN + 1, 530, 530},
        {EQ_BAND_GAIN + 6, 477, 477},
        {EQ_BAND_GAIN + 9, 300, 300},
        {EQ_BAND_GAIN + 2, 700, 700},
        {EQ_HIGH_PASS_CORNER, 32958, 32958},
        {EQ_HIGH_PASS_CORNER, 33571, 33571},
        {EQ_LOW_PASS_CORNER, 5040, 5040},
        {EQ_HIGH_PASS_CODE, 22, 22},
        {EQ_HIGH_PASS_CODE, 68, 68},
        {EQ_LOW_PASS_CODE, 31, 31},
        {EQ_LOW_PASS_CODE, 69, 69},
        {EQ_LOW_PASS_CODE, 41, 41},
        {EQ_LIMITER_THRESHOLD, 200, 200},
        {EQ_LIMITER_THRESHOLD, 560, 560},
        {EQ_LIMITER_ATTACK, 3, 3},
        {EQ_LIMITER_ATTACK, 1000, 1000},
        {EQ_LIMITER_ATTACK, 25, 30},
        {EQ_LIMITER_RELEASE, 16, 16},
        {EQ_LIMITER_RELEASE, 3, 2},
    };
    for (const Row &r : rows) {
        // Decoded and read back one row at a time, as several rows write to the same parameter.
        // What the last of them leaves is checked again after the loop.
        page->Decode(r.parameter, r.value);
        EXPECT_EQ(page->Encode(r.parameter), r.encoded) << r.parameter << " = " << r.value;
    }
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(page->GainBox(2)->Text(), "20.0");
    EXPECT_EQ(page->Slider(9)->Position(), -200);
    // These texts come from the last row of each parameter: 560 is 500 + 60 tenths, 25 was snapped
    // to 30 tenths of a millisecond, and a release of 3 became 2.
    EXPECT_EQ(page->ThresholdBox()->Text(), "6.0 dBu");
    EXPECT_EQ(page->AttackBox()->Text(), "3ms");
    EXPECT_EQ(page->ReleaseList()->currentText(), "Atk*2");
    EXPECT_EQ(page->PassButton()->State(), BUTTON_OFF) << "decoded gains refresh the bypass states";
    EXPECT_EQ(page->BypassSwitch(1)->State(), BUTTON_OFF);
    // Band 1 was never given a gain, so its switch stays on, while band 2 with its 530 is active.
    EXPECT_EQ(page->BypassSwitch(0)->State(), BUTTON_ON);

    // Numbers between the groups of parameters, one below the first and one past the last. Each
    // must give -1 and not the value of a neighbour.
    for (int n : {10, 30, 41, 61, 72, 92, 95, 98, -1, CWin_EQ::PARAMETER_COUNT})
        EXPECT_EQ(page->Encode(n), -1) << n;
}

TEST_F(EqualiserPageTest, CodesOfTheOtherSideReachOnlyTheGraph)
{
    // Gives both sides a known code first. The lists have to keep 22 and 45 through every row
    // below.
    page->Decode(EQ_HIGH_PASS_CODE, 22);
    page->Decode(EQ_LOW_PASS_CODE, 45);
    struct Row {
        int parameter;
        int value;
        int highPassGraph, lowPassGraph;
    };
    // The rows add up, as the graph keeps what it got. After 9 and 69 its low-pass stays at 69
    // while the even code 14 changes the high-pass. Code 35 changes neither, so it leaves 14 and
    // 69.
    const Row rows[] = {
        {EQ_HIGH_PASS_CODE, 9, 22, 9}, // an odd code is the graph's low-pass
        {EQ_HIGH_PASS_CODE, 69, 22, 69},
        {EQ_LOW_PASS_CODE, 14, 14, 69},
        {EQ_HIGH_PASS_CODE, 35, 14, 69}, // no filter code at all
    };
    for (const Row &r : rows) {
        page->Decode(r.parameter, r.value);
        EXPECT_EQ(page->Graph()->HighPassCode(), r.highPassGraph) << r.value;
        EXPECT_EQ(page->Graph()->LowPassCode(), r.lowPassGraph) << r.value;
        EXPECT_EQ(page->Encode(EQ_HIGH_PASS_CODE), 22) << "the high-pass lists stay at " << r.value;
        EXPECT_EQ(page->Encode(EQ_LOW_PASS_CODE), 45) << "the low-pass lists stay at " << r.value;
    }
    EXPECT_TRUE(reports().empty());
}

// ---------------------------------------------------------------------------------------------
// Language and layout

TEST_F(EqualiserPageTest, LanguageUpdateReloadsTextsAndKeepsTheChosenFilterTypes)
{
    // A second page, which never had a language update, shows the texts the controls are created
    // with, although the language is already English.
    CWin_EQ fresh(&main, 0);
    EXPECT_EQ(fresh.ResetButton()->GetWindowText(), "复位") << "until the first language update";
    EXPECT_EQ(fresh.PassButton()->GetWindowText(), "直通");
    EXPECT_EQ(fresh.TypeList(0)->itemText(1), "贝塞尔");

    // Corner and codes are chosen so that the graph's text has a filter name, a slope and a
    // frequency to show. Code 31 is the Linkwitz low-pass with 48 dB per octave.
    page->Decode(EQ_LOW_PASS_CORNER, 12000);
    page->Decode(EQ_HIGH_PASS_CODE, 22);
    page->Decode(EQ_LOW_PASS_CODE, 31);
    clickCentre(page->ModeButton());
    EXPECT_EQ(page->TypeList(0)->currentText(), "Bessel");
    // The graph's value text names the low-pass filter as the lists do.
    EXPECT_EQ(page->Graph()->ValueText(), "Link 48dB/Oct F:12000");
    reports();

    SetCurrentLanguage(LANG_SIMPLIFIED);
    // The lists are filled again with the new names, which loses their selection unless the page
    // puts it back. The codes 22 and 31 checked below would change if it did not.
    page->Retranslate();
    EXPECT_EQ(page->ResetButton()->GetWindowText(), "复位");
    EXPECT_EQ(page->PassButton()->GetWindowText(), "直通");
    EXPECT_EQ(page->ModeButton()->GetWindowText(), "PEQ模式");
    EXPECT_EQ(page->TypeList(0)->currentText(), "贝塞尔");
    EXPECT_EQ(page->TypeList(1)->currentText(), "宁克");
    EXPECT_EQ(page->SlopeList(0)->currentText(), "24dB/Oct");
    EXPECT_EQ(page->Graph()->ValueText(), "宁克 48dB/Oct F:12000");
    EXPECT_EQ(page->Encode(EQ_HIGH_PASS_CODE), 22);
    EXPECT_EQ(page->Encode(EQ_LOW_PASS_CODE), 31);

    SetCurrentLanguage(LANG_TRADITIONAL);
    page->Retranslate();
    EXPECT_EQ(page->TypeList(0)->currentText(), "貝塞爾");
    // Three entries as before. If the update added the new names without removing the old ones,
    // there would be more.
    EXPECT_EQ(page->TypeList(1)->count(), 3);
    EXPECT_EQ(page->TypeList(1)->currentText(), "甯克");
    EXPECT_EQ(page->Graph()->ValueText(), "甯克 48dB/Oct F:12000");
    EXPECT_TRUE(reports().empty()) << "refilling the lists sends nothing";
}

// Every entry of the crossover lists, in every language, ends clear of the drop-down mark in the
// face's lower right corner: the text's pixels (the face with the text less the face without
// it) end at least two pixels left of the mark's.
TEST_F(EqualiserPageTest, ListTextsEndClearOfTheDropDownMark)
{
    // The drawn pixels are compared below, so the page is shown and its lists are laid out as on
    // the screen.
    page->show();
    // Searches from the right edge leftwards and returns the first column with a pixel that counts
    // as ink. Without one it returns -1, which the check on the text's end then catches.
    const auto rightmost = [](const QImage &image, const std::function<bool(int x, int y)> &ink, int from) {
        for (int x = image.width() - 1; x >= from; --x)
            for (int y = 0; y < image.height(); ++y)
                if (ink(x, y))
                    return x;
        return -1;
    };
    for (int language : {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH}) {
        SetCurrentLanguage(language);
        page->Retranslate();
        for (CVox_ComboBox *list : {page->TypeList(0), page->TypeList(1), page->SlopeList(0), page->SlopeList(1)}) {
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->itemText(i);
                SCOPED_TRACE(text.toStdString());
                list->SelectIndex(i);
                const QImage shown = list->grab().toImage();
                // The entry is emptied for a moment and selected again, so that the second picture
                // has the same frame and mark but no text. The text is put back straight
                // afterwards, before the next entry is measured.
                list->setItemText(i, QString());
                list->SelectIndex(i);
                const QImage face = list->grab().toImage();
                list->setItemText(i, text);
                ASSERT_EQ(shown.size(), face.size());
                // A pixel that differs between the two pictures can only belong to the text. The
                // mark, the frame and the background cancel out.
                const int textEnd = rightmost(
                    shown, [&](int x, int y) { return shown.pixel(x, y) != face.pixel(x, y); }, 0);
                ASSERT_GT(textEnd, 0);
                // The mark: the leftmost column of the lower right quarter holding its grey.
                int markStart = face.width();
                // Searched in the picture without text, so that bright letters reaching into this
                // quarter are not taken for the mark. The start value, the width itself, means
                // that no mark was found.
                for (int x = face.width() / 2; x < face.width(); ++x)
                    for (int y = face.height() / 2; y < face.height(); ++y)
                        if (QColor(face.pixel(x, y)).lightness() > 110)
                            markStart = std::min(markStart, x);
                ASSERT_LT(markStart, face.width());
                // Both numbers are columns that hold ink, so a difference of 3 leaves two free
                // ones between them: text ending at 50 and a mark starting at 53 leave 51 and 52.
                EXPECT_GE(markStart - textEnd, 3) << "text ends at " << textEnd << ", the mark starts at " << markStart;
            }
        }
    }
}

TEST_F(EqualiserPageTest, ChildrenSitAtTheirDesignPlacesAndTheLimiterOutsideThePage)
{
    struct Place {
        const char *what;
        QWidget *widget;
        QRect design; // at factor 1
    };
    // One or more of each kind of control, with first and last bands among them so that a wrong
    // column width would add up and show. The limiter's controls lie at -1951, far left of the
    // page, but they still exist and take values.
    const Place places[] = {
        {"graph", page->Graph(), QRect(10, 13, 804, 262)},
        {"number 1", page->NumberLabel(0), QRect(273, 326, 47, 18)},
        {"frequency 10", page->FrequencyBox(9), QRect(759, 346, 47, 18)},
        {"Q 2", page->QBox(1), QRect(327, 366, 47, 18)},
        {"gain 5", page->GainBox(4), QRect(489, 386, 47, 18)},
        {"slider 1", page->Slider(0), QRect(276, 406, 40, 75)},
        {"switch 10", page->BypassSwitch(9), QRect(774, 483, 14, 14)},
        {"RST", page->ResetButton(), QRect(542, 294, 82, 25)},
        {"mode", page->ModeButton(), QRect(720, 294, 82, 25)},
        {"high-pass corner", page->CornerBox(0), QRect(25, 377, 70, 18)},
        {"low-pass slope", page->SlopeList(1), QRect(128, 471, 70, 24)},
        {"threshold", page->ThresholdBox(), QRect(-1951, 377, 70, 18)},
        {"attack", page->AttackBox(), QRect(-1951, 421, 70, 18)},
        {"release", page->ReleaseList(), QRect(-1951, 471, 70, 24)},
    };
    // Checked before any scaling: the page has to come up at factor 1 without a call to
    // SetScale().
    for (const Place &p : places)
        EXPECT_EQ(p.widget->geometry(), p.design) << p.what;

    // Smaller: positions follow the horizontal and vertical factors, sizes the uniform one.
    page->SetScale(0.8, 0.9, 0.8);
    for (const Place &p : places) {
        const QRect d = p.design;
        // Positions are cut towards zero and sizes are rounded. For the threshold box -1951 * 0.8
        // = -1560.8 becomes -1560, while a width of 70 becomes 56 and a height of 18, from 14.4,
        // becomes 14.
        const QRect scaled(int(d.left() * 0.8), int(d.top() * 0.9), int(d.width() * 0.8 + 0.5),
                           int(d.height() * 0.8 + 0.5));
        EXPECT_EQ(p.widget->geometry(), scaled) << p.what;
    }
    // Scaling brings the limiter nearer to the page's edge, but even its right side has to stay
    // outside.
    EXPECT_LT(page->ThresholdBox()->geometry().right(), 0);

    // Below half size nothing moves.
    const QRect before = page->GainBox(4)->geometry();
    // Compared with the place from the 0.8 scaling above, not with the design: a factor below one
    // half is ignored and the page keeps its last layout.
    page->SetScale(0.4, 0.4, 0.4);
    EXPECT_EQ(page->GainBox(4)->geometry(), before);
}

// ---------------------------------------------------------------------------------------------
// Filter files

TEST_F(EqualiserPageTest, AnAcceptedFilterImportSetsTheBandsAsOneActionAndSwitchesToParametricMode)
{
    TempDir dir("mvt330-eq-filters");
    const std::filesystem::path file = dir.path() / "filters.txt";
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before the import reads it.
    std::ofstream(file) << "Filter  1: ON  PK       Fc   321.0 Hz  Gain  -1.90 dB  Q  1.414\n"
                           "Filter  2: ON  LS       Fc    80.0 Hz  Gain   3.00 dB  Q  0.700\n"
                           "Filter  3: ON  PK       Fc  1234.0 Hz  Gain   4.26 dB  Q  4.000\n";
    SetFileDialogHook([&file](const FileDialogRequest &) { return QString::fromStdString(file.string()); });
    // A gain on band 6, which the file does not fill. It shows later that an import also flattens
    // the bands after its own.
    page->Decode(EQ_BAND_GAIN + 5, EncodeGain(6));
    const std::vector<int> before = encoded(range(0, CWin_EQ::PARAMETER_COUNT));
    ASSERT_TRUE(page->GraphicMode());

    // The review shows what the device gets and the refused line; "Cancel" changes nothing.
    int review = QDialog::Rejected;
    int reviews = 0;
    SetFilterImportDialogHook([&](FilterImportDialog &dialog) {
        ++reviews;
        EXPECT_TRUE(dialog.CanApply());
        EXPECT_EQ(dialog.Summary()->text().toStdString(), "2 filters for CH2 Front-Right:");
        const QTableWidget *bands = dialog.BandTable();
        const auto row = [bands](int r) {
            QStringList texts;
            for (int c = 0; c < bands->columnCount(); ++c)
                texts << bands->item(r, c)->text();
            return texts.join(QLatin1Char(' ')).toStdString();
        };
        // Band, line in the file, the file's frequency, gain and Q, then what the device gets. The
        // Q of 1.414 becomes 1.4.
        EXPECT_EQ(row(0), "1 1 321 -1.90 1.414 321 -1.9 1.4");
        EXPECT_EQ(row(1), "2 3 1234 4.26 4 1240 4.3 4");
        // A band without a filter has dashes for the file's side. It keeps its 1000 Hz and Q and
        // is set to 0 dB, although it still holds 6 dB at this point.
        EXPECT_EQ(row(5), "6 – – – – 1000 0.0 1.19");
        EXPECT_EQ(dialog.Consequences()->text().toStdString(),
                  "Bands 3 to 10 are set to 0 dB; their frequency and Q stay.\nThe page switches to parametric mode.");
        EXPECT_EQ(dialog.LineTable()->rowCount(), 1);
        // EXPECT_EQ does not stop the test, and a cell that does not exist has no item to read.
        // The condition keeps a failed count from becoming a crash.
        if (dialog.LineTable()->rowCount() == 1) {
            EXPECT_EQ(dialog.LineTable()->item(0, 0)->text().toStdString(), "2");
            EXPECT_EQ(dialog.LineTable()->item(0, 1)->text().toStdString(), "type LS is not a peaking filter (PK)");
        }
        EXPECT_EQ(dialog.ApplyButton()->text().toStdString(), "Apply");
        return review;
    });
    tool(0);
    EXPECT_EQ(reviews, 1);
    // No message of any kind, so a cancelled import does not even open and close an empty action.
    EXPECT_TRUE(main.received().empty());
    EXPECT_EQ(encoded(range(0, CWin_EQ::PARAMETER_COUNT)), before);
    EXPECT_TRUE(page->GraphicMode());

    review = QDialog::Accepted;
    tool(0);
    EXPECT_EQ(main.actions, (std::vector<int>{1, 0})) << "one undo step";
    // Taken before reports() removes the messages. They are compared further down with what the
    // boxes hold.
    const std::vector<int> values = main.values;
    std::vector<int> expected;
    // Three reports for each of the ten bands, also for the eight that have no filter in the file,
    // in the order frequency, Q, gain.
    for (int b = 0; b < BAND_COUNT; ++b)
        expected.insert(expected.end(), {EQ_BAND_FREQUENCY + b, EQ_BAND_Q + b, EQ_BAND_GAIN + b});
    EXPECT_EQ(reports(), expected);
    EXPECT_EQ(values, encoded(expected)) << "the reports carry what the boxes show";
    EXPECT_FALSE(page->GraphicMode());
    EXPECT_TRUE(page->QBox(0)->IsEditable());
    EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + 0), EncodeFrequency(321));
    EXPECT_EQ(page->Encode(EQ_BAND_Q + 0), EncodeQ(1.4));
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 0), EncodeGain(-1.9));
    EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + 1), EncodeFrequency(1240));
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 5), EncodeGain(0)) << "bands after the file's are flat";
    // The snapshot began at parameter 0, so its index is the parameter number. The band's
    // frequency is the same as before the import.
    EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + 5), before[EQ_BAND_FREQUENCY + 5]);
    EXPECT_DOUBLE_EQ(page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + 1).q, 4);

    // Exported in the chosen form and read back, the file gives the page's bands.
    SetSaveFileDialogHook([&dir](const FileDialogRequest &request) {
        EXPECT_EQ(request.caption.toStdString(), "Export filters");
        // The second value is the number of the chosen file form. This one writes filter lines
        // without a number after the word "Filter".
        return SaveFileChoice{QString::fromStdString((dir.path() / "out.txt").string()), 1};
    });
    tool(1);
    // Opened in binary so that the line ends arrive as they were written. The check below looks
    // for a carriage return before each newline.
    std::ifstream in(dir.path() / "out.txt", std::ios::binary);
    const std::string exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(exported.find("\r\nFilter: ON PK Fc 1240 Hz Gain 4.3 dB Q 4\r\n"), std::string::npos) << exported;
    // The read-back starts from default bands and not from the page's, so values can agree only if
    // the file or the defaults supply them.
    EXPECT_EQ(ApplyFilterImport(ParseFilterText(exported), FilterBands{}), page->Bands());
    ASSERT_EQ(asked.size(), 1u) << "where it wrote";
    asked.clear();

    // A write that fails says so.
    SetSaveFileDialogHook([&dir](const FileDialogRequest &) {
        // The folder "none" was never created, so the file cannot be opened for writing.
        return SaveFileChoice{QString::fromStdString((dir.path() / "none" / "out.txt").string()), 0};
    });
    tool(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text.toStdString(), "out.txt cannot be written; an existing file is kept.");
    EXPECT_TRUE(main.received().empty());
}

// "Export filters..." suggests a name of the output and the day in the current language, and
// once written says where.
TEST_F(EqualiserPageTest, ExportSuggestsTheOutputAndTheDayAndSaysWhereItWrote)
{
    TempDir dir("mvt330-eq-export");
    const struct {
        int language;
        std::string name; // before the date
        std::string said; // before the path
    } cases[] = {
        {LANG_ENGLISH, "CH2 Front-Right filters ", "The bands of CH2 were written to:\n"},
        {LANG_SIMPLIFIED, "CH2 前右 滤波器 ", "CH2 的频段已写入：\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        SetCurrentLanguage(c.language);
        QString suggested;
        // The suggested name itself is used for the file, so the test also shows that the name is
        // one the file system accepts, in both languages.
        SetSaveFileDialogHook([&](const FileDialogRequest &request) {
            suggested = request.fileName;
            return SaveFileChoice{QDir(QString::fromStdString(dir.path().string())).filePath(request.fileName), 0};
        });
        asked.clear();
        // The day is read before and after the export. If midnight falls between the two, the
        // suggested name may hold either date.
        const QString before = QDate::currentDate().toString(Qt::ISODate);
        tool(1);
        const QString after = QDate::currentDate().toString(Qt::ISODate);
        const QString prefix = QString::fromStdString(c.name);
        EXPECT_TRUE(suggested == prefix + before + ".txt" || suggested == prefix + after + ".txt")
            << suggested.toStdString();
        const QString written =
            QFileInfo(QDir(QString::fromStdString(dir.path().string())), suggested).absoluteFilePath();
        EXPECT_TRUE(QFileInfo::exists(written));
        ASSERT_EQ(asked.size(), 1u);
        // The message must end with the absolute path of the file that was really written, not
        // just with its name.
        EXPECT_EQ(asked[0].text.toStdString(), c.said + written.toStdString());
        EXPECT_EQ(asked[0].type & MB_ICONERROR, 0u);
    }
    EXPECT_TRUE(main.received().empty());
}

// A stereo configuration: the review asks which side goes to this output and applies nothing
// until one is chosen in its list; then only that side's filters take the bands.
TEST_F(EqualiserPageTest, AFilterFileWithSeveralChannelsIsImportedOnlyAsTheSectionChosenInTheReview)
{
    TempDir dir("mvt330-eq-sections");
    const std::filesystem::path file = dir.path() / "stereo.txt";
    // Both sides have the same first filter on purpose. An import that took both would give -12 dB
    // or use up a second band, while the right side's additional filter tells the two sections
    // apart.
    std::ofstream(file) << "Preamp: -6 dB\n"
                           "Channel: L\n"
                           "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n"
                           "Channel: R\n"
                           "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n"
                           "Filter: ON PK Fc 2000 Hz Gain 3 dB Q 2\n";
    SetFileDialogHook([&file](const FileDialogRequest &) { return QString::fromStdString(file.string()); });
    const std::vector<int> before = encoded(range(0, CWin_EQ::PARAMETER_COUNT));
    // Joins line number and reason of each row in the review's list of lines that are not taken,
    // so the whole list can be compared at once.
    const auto lineTexts = [](const FilterImportDialog &dialog) {
        std::vector<std::string> texts;
        for (int r = 0; r < dialog.LineTable()->rowCount(); ++r)
            texts.push_back(dialog.LineTable()->item(r, 0)->text().toStdString() + " " +
                            dialog.LineTable()->item(r, 1)->text().toStdString());
        return texts;
    };
    // Read by the hook through a reference: the first import closes the review at once, the second
    // goes on to choose a section.
    bool closeAtOnce = false;
    SetFilterImportDialogHook([&](FilterImportDialog &dialog) {
        // The hook stands in for running the dialog. It has to be shown here, because the checks
        // on visible parts and the clicks need a window on the screen.
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *sections = dialog.SectionList();
        EXPECT_TRUE(sections->isVisible());
        // Two sections and the prompt in front of them. While the prompt is selected, no filter
        // line belongs to this output, so all three are listed as left out.
        EXPECT_EQ(sections->count(), 3);
        EXPECT_EQ(sections->currentText().toStdString(), "Choose a section");
        EXPECT_EQ(dialog.Summary()->text().toStdString(),
                  "The file holds filters for several channels: choose the section that goes to this output.");
        EXPECT_FALSE(dialog.BandTable()->isVisible());
        EXPECT_EQ(lineTexts(dialog),
                  (std::vector<std::string>{"1 Preamp -6 dB ignored", "3 for \"Channel: L\", not for this output",
                                            "5 for \"Channel: R\", not for this output",
                                            "6 for \"Channel: R\", not for this output"}));
        if (closeAtOnce) {
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
            return dialog.result();
        }

        // "Apply" without a section says why and leaves the dialog open.
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        // Exactly one message. The first import closed the review without pressing "Apply" and so
        // left none behind.
        EXPECT_EQ(asked.size(), 1u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].text.toStdString(),
                      "The file holds filters for several channels: choose the section that goes to this output.");
        }
        EXPECT_TRUE(dialog.isVisible());

        // The left side, then the right one, picked with the keyboard in the list.
        QTest::keyClick(sections, Qt::Key_Down);
        EXPECT_EQ(sections->currentText().toStdString(), "Channel: L (line 2)");
        EXPECT_EQ(dialog.Summary()->text().toStdString(), "1 filters for CH2 Front-Right:");
        EXPECT_TRUE(dialog.BandTable()->isVisible());
        QTest::keyClick(sections, Qt::Key_Down);
        EXPECT_EQ(sections->currentText().toStdString(), "Channel: R (line 4)");
        EXPECT_EQ(dialog.Summary()->text().toStdString(), "2 filters for CH2 Front-Right:");
        EXPECT_EQ(dialog.BandTable()->item(1, 1)->text().toStdString(), "6");
        EXPECT_EQ(lineTexts(dialog),
                  (std::vector<std::string>{"1 Preamp -6 dB ignored", "3 for \"Channel: L\", not for this output"}));
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        return dialog.result();
    });

    // Closed without a choice: nothing changes.
    closeAtOnce = true;
    tool(0);
    EXPECT_TRUE(main.received().empty());
    EXPECT_EQ(encoded(range(0, CWin_EQ::PARAMETER_COUNT)), before);

    closeAtOnce = false;
    tool(0);
    EXPECT_EQ(main.actions, (std::vector<int>{1, 0})) << "one undo step";
    // 100 Hz is not a step of the table, and the nearest one the page uses is 101 Hz. 2000 Hz is a
    // step and stays.
    EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + 0), EncodeFrequency(101));
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 0), EncodeGain(-6)) << "one side's -6 dB, not both";
    EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + 1), EncodeFrequency(2000));
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 1), EncodeGain(3));
    // The chosen section fills two bands. The remaining eight are set to 0 dB, as with a file that
    // has no sections.
    for (int b = 2; b < BAND_COUNT; ++b)
        EXPECT_EQ(page->Encode(EQ_BAND_GAIN + b), EncodeGain(0)) << b;
}

} // namespace

// Leaving a box by the keyboard keeps what was typed into it: the page's focus colour is set as
// the box loses the keyboard, before the box reads its text.
TEST_F(EqualiserPageTest, TypedGainIsKeptWhenTheKeyboardMovesOn)
{
    showActive();
    // Each way out of the box is tried. Left types -4 and the others 2, so the last round cannot
    // pass with a value left over from the rounds before.
    for (const int leave : {int(Qt::Key_Tab), int(Qt::Key_Right), int(Qt::Key_Left)}) {
        page->FieldWidget(EQ_BAND_GAIN + 3)->setFocus(Qt::OtherFocusReason);
        // Only the text is set and no Return follows, so the box can take the value only as the
        // keyboard leaves it.
        page->GainBox(3)->EditField()->setText(QString::number(leave == Qt::Key_Left ? -4 : 2));
        key(QApplication::focusWidget(), leave);
        // Makes sure the key really moved the keyboard. If it had stayed in the box, the value
        // would not have been read on leaving.
        EXPECT_NE(QApplication::focusWidget(), page->FieldWidget(EQ_BAND_GAIN + 3)) << leave;
        EXPECT_EQ(page->GainBox(3)->GetValue(), leave == Qt::Key_Left ? -4.0 : 2.0) << leave;
        EXPECT_EQ(page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + 3).gain, leave == Qt::Key_Left ? -40 : 20)
            << leave;
    }
}
