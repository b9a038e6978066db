// Value box: the text of every type, typed numbers, wheel and keys, focus reports, read-only
// boxes and composition into an owner's picture.
#include "controls/CMy_Edit_0.h"

#include "RecordingWindow.h"
#include "device/ValueTables.h"
#include "platform/CMemDcClass.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The box posts its id as the message number, its index as wParam and its position as lParam;
// reportedPositions() checks the first two on every report.
constexpr unsigned BOX_ID = 8024;
constexpr int BOX_INDEX = 3;

// One set of owner settings. The range counts positions, not shown values, and the divisor turns a
// position into a value: GAIN at -23 with divisor 10 reads -2.3.
struct Scale {
    int type;
    int divisor;
    int minimum;
    int maximum;
    const char *format;
};
const Scale FREQUENCY{VALUE_FREQUENCY, 1, 0, 362, "%0.0f"};
// Differs from FREQUENCY only in its minimum: without position 0 there is no OFF, so low typing
// such as "19" ends on 19.7 at position 1.
const Scale BAND_FREQUENCY{VALUE_FREQUENCY, 1, 1, 362, "%0.0f"};
const Scale Q{VALUE_Q, 1, 0, 101, "%0.2f"};
const Scale ATTACK{VALUE_ATTACK, 1, 0, 107, "%0.1f"};
const Scale LEVEL{VALUE_LEVEL, 1, -60, 0, "%0.0fdB"};
const Scale GAIN{VALUE_GAIN, 10, -200, 200, "%0.1f"};
const Scale THRESHOLD{VALUE_THRESHOLD, 10, -300, 60, "%0.1f dBu"};
// The three delay scales share 960 positions for 20 ms, which is 48 per millisecond, so position 6
// is 0.125 ms. Only the type selects the unit of the text.
const Scale DELAY_MS{VALUE_DELAY_MS, 1, 0, 960, "%0.3f"};
const Scale DELAY_CM{VALUE_DELAY_CM, 1, 0, 960, "%0.3f"};
const Scale DELAY_INCH{VALUE_DELAY_INCH, 1, 0, 960, "%0.3f"};

class ValueBoxTest : public ::testing::Test {
protected:
    ValueBoxTest()
    {
        parent.resize(300, 120);
        box = new CMy_Edit_0(&parent, BOX_ID);
        box->setGeometry(10, 10, 47, 18);
        box->SetIndex(BOX_INDEX);
    }

    // The position goes in last, so that it is taken under the new type and range and not under
    // those left by the previous case. Nothing here is reported to the parent, and the page step
    // is left as it was.
    void configure(const Scale &scale, int position)
    {
        box->SetType(scale.type);
        box->SetDivisor(scale.divisor);
        box->SetRange(scale.minimum, scale.maximum);
        box->SetFormat(scale.format);
        box->SetPosition(position);
    }
    QLineEdit *edit() const { return box->EditField(); }
    // Delivery is synchronous, so a temporary event lives long enough to be handled. The rvalue
    // reference lets callers build the event in the call itself.
    void send(QObject *target, QEvent &&event) { QCoreApplication::sendEvent(target, &event); }
    // Hands the line edit a focus event without moving the real focus, so tests that use it need
    // no shown or active window. hasFocus() does not change; tests that check it must activate the
    // window and call setFocus().
    void focusIn() { send(edit(), QFocusEvent(QEvent::FocusIn, Qt::TabFocusReason)); }
    void focusOut() { send(edit(), QFocusEvent(QEvent::FocusOut, Qt::TabFocusReason)); }
    // Types into a focused box and leaves it.
    void type(const QString &text)
    {
        focusIn();
        edit()->setText(text);
        focusOut();
    }
    // An angle delta of 120 is one notch of a usual wheel. The event goes to the box itself, while
    // key() sends to the line edit inside it.
    void wheel(int delta, int horizontal = 0, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(box, QWheelEvent(QPointF(5, 5), QPointF(15, 15), QPoint(), QPoint(horizontal, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false));
    }
    // Returns whether the key was still accepted after delivery, which tells a key that was
    // consumed from one that was passed on.
    bool key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(edit(), &event);
        return event.isAccepted();
    }
    // Reads everything recorded since the last clear and removes nothing, so expected lists grow
    // through a test unless it clears parent.messages. A message with a wrong id or index fails
    // the test but is still collected.
    std::vector<LPARAM> reportedPositions() const
    {
        std::vector<LPARAM> positions;
        for (const Message &r : parent.messages) {
            EXPECT_EQ(r.message, BOX_ID);
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(BOX_INDEX));
            positions.push_back(r.lParam);
        }
        return positions;
    }

    RecordingWindow parent;
    CMy_Edit_0 *box = nullptr;
};

TEST_F(ValueBoxTest, TextOfEveryType)
{
    struct Case {
        const Scale &scale;
        int position;
        const char *text;
    };
    // The number of decimals can depend on the value and not on the format: frequencies show 99.0
    // but 101, Q shows 1.19, 10.1 and 102, and centimetres and inches show two decimals despite
    // "%0.3f". LEVEL reads OFF at its minimum of -60 and as a number from -59 on.
    const Case cases[] = {
        {FREQUENCY, 0, "OFF"},
        {FREQUENCY, 1, "19.7"},
        {FREQUENCY, 85, "99.0"},
        {FREQUENCY, 86, "101"},
        {FREQUENCY, 362, "20600"},
        {Q, 0, "0.40"},
        {Q, 19, "1.19"},
        {Q, 56, "10.1"},
        {Q, 96, "102"},
        {Q, 101, "128"},
        {ATTACK, 0, "0.3ms"},
        {ATTACK, 7, "1ms"},
        {ATTACK, 107, "100ms"},
        {LEVEL, -60, "OFF"},
        {LEVEL, -59, "-59dB"},
        {LEVEL, 0, "0dB"},
        {GAIN, -23, "-2.3"},
        {GAIN, 200, "20.0"},
        {THRESHOLD, -300, "-30.0 dBu"},
        {THRESHOLD, 60, "6.0 dBu"},
        {DELAY_MS, 0, "0.000"}, // no delay, not 0.001
        {DELAY_MS, 6, "0.125"}, // 125 µs are sent, so 0.125 shows, not 0.126
        {DELAY_MS, 1, "0.021"},
        {DELAY_MS, 139, "2.896"},
        {DELAY_MS, 960, "20.000"},
        {DELAY_CM, 1, "0.72"},
        {DELAY_CM, 139, "100.19"},
        {DELAY_CM, 960, "692.00"},
        {DELAY_INCH, 1, "0.28"},
        {DELAY_INCH, 139, "39.45"},
        {DELAY_INCH, 960, "272.44"},
    };
    // One box runs through all the cases, so a setting that survived a change of type would show
    // up as a wrong text in the next case.
    for (const Case &c : cases) {
        configure(c.scale, c.position);
        EXPECT_EQ(box->Text().toStdString(), c.text) << c.scale.type << " at " << c.position;
        EXPECT_EQ(edit()->text().toStdString(), c.text) << "the line edit shows the same text";
    }
    configure(DELAY_INCH, 139);
    EXPECT_DOUBLE_EQ(box->GetValue(), 2.8963) << "the owner reads milliseconds in every unit";
    configure(GAIN, -23);
    EXPECT_DOUBLE_EQ(box->GetValue(), -2.3);
    configure(FREQUENCY, 1);
    EXPECT_DOUBLE_EQ(box->GetValue(), 19.7);

    box->SetFormat("");
    EXPECT_EQ(box->Text(), QString()) << "an empty format shows no text";
    EXPECT_TRUE(parent.messages.empty()) << "settings of the owner are never reported";
}

TEST_F(ValueBoxTest, TypedTextLandsOnAPosition)
{
    struct Case {
        const Scale &scale;
        const char *typed;
        int position;
        const char *shown;
    };
    // Table types take the first entry that is not below the number: Q 1.2 passes 1.19 at 19 and
    // lands on 1.26 at 20. Gain drops the surplus digit, so 3.75 gives 37 and not 38. Ten inches
    // is about 35.2 steps and lands on 35. Numbers outside the range end at a limit, and a second
    // decimal point ends the number.
    const Case cases[] = {
        {BAND_FREQUENCY, "20k", 2, "20.1"},
        {BAND_FREQUENCY, "19", 1, "19.7"},
        {BAND_FREQUENCY, "1000 Hz", 205, "1000"},
        {BAND_FREQUENCY, "99999", 362, "20600"},
        {FREQUENCY, "OFF", 0, "OFF"},
        {Q, "1.2", 20, "1.26"},
        {Q, "0.1", 0, "0.40"},
        {Q, "500", 100, "128"},
        {ATTACK, "0.35ms", 1, "0.4ms"},
        {LEVEL, "OFF", -60, "OFF"},
        {LEVEL, "off", -60, "OFF"},
        {LEVEL, "-75", -60, "OFF"},
        {LEVEL, "-12dB", -12, "-12dB"},
        {LEVEL, "5", 0, "0dB"},
        {GAIN, "-2.3", -23, "-2.3"},
        {GAIN, "3.75", 37, "3.7"},
        {GAIN, "1.2.3", 12, "1.2"},
        {GAIN, "abc", 0, "0.0"},
        {THRESHOLD, "-40", -300, "-30.0 dBu"},
        {DELAY_MS, "2.9", 139, "2.896"},
        {DELAY_CM, "100", 139, "100.19"},
        {DELAY_INCH, "10", 35, "9.93"},
    };
    for (const Case &c : cases) {
        // Start at a position other than the expected one, or leaving the box would report no
        // change. "19" expects the minimum 1 and so starts at 362; "20k" expects 2 and starts at
        // 1.
        configure(c.scale, c.scale.minimum == c.position ? c.scale.maximum : c.scale.minimum);
        parent.messages.clear();
        type(c.typed);
        EXPECT_EQ(box->Position(), c.position) << c.typed;
        EXPECT_EQ(box->Text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(edit()->text().toStdString(), c.shown) << "leaving the box shows the value, not the typing";
        const std::vector<LPARAM> positions = reportedPositions();
        // Stops the test on a wrong count, so back() below is never called on an empty vector.
        ASSERT_EQ(positions.size(), 2u) << c.typed << ": focus gained, then the change";
        EXPECT_EQ(positions.back(), c.position) << c.typed;
    }

    // Owner-set values of a centimetre box are milliseconds; the text then follows the unit.
    configure(DELAY_CM, 0);
    // 2.896 ms times 48 is 139.008, hence position 139. Changing the type afterwards must keep
    // that position and only rewrite the text from centimetres to milliseconds.
    box->SetValue(2.896);
    EXPECT_EQ(box->Position(), 139);
    box->SetType(VALUE_DELAY_MS);
    EXPECT_EQ(box->Text(), "2.896");
    EXPECT_EQ(box->Position(), 139);
}

TEST_F(ValueBoxTest, WheelAndKeysStepFromTheTextAndReportEveryStep)
{
    configure(BAND_FREQUENCY, 100);
    wheel(120);
    wheel(-120);
    wheel(-120);
    wheel(0, 120); // horizontal: no step
    EXPECT_TRUE(key(Qt::Key_Up));
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_TRUE(key(Qt::Key_Return));
    // From 100 the two vertical directions give 101, 100, 99, the horizontal wheel adds nothing,
    // and the keys give 100 and 99. Enter repeats 99: it reports even when nothing has changed.
    EXPECT_EQ(reportedPositions(), (std::vector<LPARAM>{101, 100, 99, 100, 99, 99}));

    // Left and Right belong to the line edit (and to the page's navigation), not to the box.
    parent.messages.clear();
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_TRUE(parent.messages.empty());

    // A step starts from what is typed, not from the stored position.
    edit()->setText("1000");
    wheel(120);
    EXPECT_EQ(box->Position(), FrequencyStep(1000) + 1);
    EXPECT_EQ(box->Text(), "1020");

    // At the end of the range the step is clamped and still reported.
    parent.messages.clear();
    box->SetPosition(362);
    wheel(120);
    EXPECT_EQ(reportedPositions(), std::vector<LPARAM>{362});
}

// A frequency set between two table steps (50.0 Hz: the table has 49.6 at 49 and 50.6 at 50) is
// shown and given back as it is until the user changes it; the first step goes to the table entry
// on its side, Enter and a visit without typing keep it, and typing lands on the table.
TEST_F(ValueBoxTest, AFrequencyBetweenTableStepsStaysUntilTheUserChangesIt)
{
    // Each case holds its action as a callable, run only after the loop has set up the held 50.0.
    // With a page step of 3 the move onto the neighbouring entry counts as the first of the three:
    // up goes 50, 51, 52 and down goes 49, 48, 47.
    const struct {
        const char *what;
        std::function<void()> act;
        int position;
        const char *shown;
        std::vector<LPARAM> reports;
    } cases[] = {
        {"wheel up", [&] { wheel(120); }, 50, "50.6", {50}},
        {"wheel down", [&] { wheel(-120); }, 49, "49.6", {49}},
        {"key up", [&] { key(Qt::Key_Up); }, 50, "50.6", {50}},
        {"key down", [&] { key(Qt::Key_Down); }, 49, "49.6", {49}},
        {"page up", [&] { key(Qt::Key_PageUp); }, 52, "52.6", {52}},
        {"Ctrl+wheel down", [&] { wheel(-120, 0, Qt::ControlModifier); }, 47, "47.7", {47}},
        {"Enter", [&] { key(Qt::Key_Return); }, 50, "50.0", {50}},
        {"visited without typing", [&] { type("50.0"); }, 50, "50.0", {50}},
        {"typed", [&] { type("50"); }, 50, "50.6", {50, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        configure(BAND_FREQUENCY, 100);
        // configure() does not set the page step, so it is set here before any page key or
        // Ctrl+wheel is tried.
        box->SetPageStep(3);
        box->SetValue(50.0);
        // The held state is the precondition of every case; without it the results below would be
        // those of an ordinary table value.
        ASSERT_TRUE(box->HoldsOffTableValue());
        ASSERT_EQ(box->Text(), "50.0");
        ASSERT_EQ(edit()->text(), "50.0");
        ASSERT_DOUBLE_EQ(box->GetValue(), 50.0);
        parent.messages.clear();
        c.act();
        EXPECT_EQ(box->Position(), c.position);
        EXPECT_EQ(box->Text().toStdString(), c.shown);
        EXPECT_DOUBLE_EQ(box->GetValue(), std::stod(c.shown));
        EXPECT_EQ(reportedPositions(), c.reports);
    }

    // Values on the table, beyond it, and other types are held by position as always.
    parent.messages.clear();
    // 50.6 is a table entry, while 10.0 and 30000.0 lie below and above the box's frequencies of
    // 19.7 to 20600, so none of them is kept as given.
    for (double hz : {50.6, 10.0, 30000.0}) {
        box->SetValue(hz);
        EXPECT_FALSE(box->HoldsOffTableValue()) << hz;
    }
    configure(Q, 19);
    // Only a frequency is kept between entries. A Q of 1.25 moves on to 1.26 at once.
    box->SetValue(1.25);
    EXPECT_FALSE(box->HoldsOffTableValue());
    EXPECT_EQ(box->Text(), "1.26");
    configure(BAND_FREQUENCY, 100);
    box->SetValue(80.0);
    box->SetPosition(74);
    EXPECT_EQ(box->Text(), "80.3") << "a position set by the owner lets the value go";
    EXPECT_TRUE(parent.messages.empty());
}

// Ctrl+wheel and Page Up/Page Down step by the owner's page step (one position unless set), from
// the text like every step, clamped and reported.
TEST_F(ValueBoxTest, CtrlWheelAndPageKeysStepByThePageStep)
{
    configure(GAIN, 25);
    wheel(120, 0, Qt::ControlModifier);
    EXPECT_TRUE(key(Qt::Key_PageDown));
    box->SetPageStep(10); // 1 dB on a box of tenths
    wheel(120, 0, Qt::ControlModifier);
    wheel(-120, 0, Qt::ControlModifier);
    EXPECT_TRUE(key(Qt::Key_PageUp));
    wheel(120); // the wheel alone keeps its step
    box->SetPosition(195);
    EXPECT_TRUE(key(Qt::Key_PageUp));
    // Before the page step is set, both page moves count one: 26, 25. With 10 they give 35, 25,
    // 35, and the plain wheel gives 36. The move to 195 is the owner's and is not reported; the
    // last Page Up would reach 205 and is held at 200.
    EXPECT_EQ(reportedPositions(), (std::vector<LPARAM>{26, 25, 35, 25, 35, 36, 200}));
    EXPECT_EQ(box->Text(), "20.0");

    parent.messages.clear();
    // The page step of 10 is still in force after configure(), so 1.000 ms at position 48 goes to
    // 58.
    configure(DELAY_MS, 0);
    edit()->setText("1.000"); // 48 samples
    wheel(120, 0, Qt::ControlModifier);
    EXPECT_EQ(reportedPositions(), std::vector<LPARAM>{58});
}

TEST_F(ValueBoxTest, ReadOnlyBoxIgnoresWheelKeysAndTyping)
{
    configure(Q, 19);
    box->SetEditable(false);
    wheel(120);
    wheel(-120);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    // This includes a focus event, so a read-only box must not report even the focus it gains.
    // setText() works on a read-only line edit, which is why the typed 5 has to be discarded on
    // leaving.
    type("5");
    EXPECT_TRUE(parent.messages.empty());
    EXPECT_EQ(box->Position(), 19);
    EXPECT_EQ(box->Text(), "1.19");
    EXPECT_TRUE(edit()->isReadOnly());

    box->SetEditable(true);
    // Steps start from the text, so reaching 20 also proves that the 5 is gone and 1.19 is back in
    // the line edit.
    wheel(120);
    EXPECT_EQ(reportedPositions(), std::vector<LPARAM>{20});
}

TEST_F(ValueBoxTest, FocusGainedReportsOnceAndLeavingReportsOnlyAChange)
{
    configure(Q, 19);
    // A second field to take the real focus away from the box. As a local it is destroyed before
    // the fixture's parent, so the parent never deletes it.
    QLineEdit other(&parent);
    other.setGeometry(100, 10, 60, 18);
    parent.show();
    parent.activateWindow();
    // Qt gives real keyboard focus only in an active window, so the focus checks below would mean
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));

    // The focus is set on the box but must arrive in its line edit.
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit()->hasFocus());
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(reportedPositions(), std::vector<LPARAM>{19}) << "the unchanged position, once";

    other.setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_EQ(parent.messages.size(), 1u) << "leaving without a change reports nothing";

    // Clicking the box's border also gives the line edit the focus.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    ASSERT_TRUE(edit()->hasFocus());
    edit()->setText("2.5");
    other.setFocus(Qt::TabFocusReason);
    // The messages were not cleared: 19 from the first visit, 19 from the click, then 32 for the
    // typed 2.5.
    EXPECT_EQ(reportedPositions(), (std::vector<LPARAM>{19, 19, 32}));
    EXPECT_EQ(box->Text(), "2.50");
}

// Escape drops what was typed: the shown value comes back, the field loses the focus, and
// leaving sends nothing, so a click elsewhere afterwards cannot set the typed value. A frequency
// kept between table steps stays as it was.
TEST_F(ValueBoxTest, EscapeRestoresTheShownValueAndLeavesWithoutReporting)
{
    QLineEdit other(&parent);
    other.setGeometry(100, 10, 60, 18);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));

    const struct {
        const char *what;
        Scale scale;
        double value;
        const char *shown;
    } cases[] = {
        {"gain", GAIN, -6.0, "-6.0"},
        {"frequency between table steps", BAND_FREQUENCY, 50.0, "50.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the focus off the box before each case, so that the click below is a real gain of
        // focus and gives the one expected report.
        other.setFocus(Qt::OtherFocusReason);
        configure(c.scale, 0);
        // Replaces the starting 0 of configure(). The gain becomes position -60, while the 50.0 Hz
        // is held between entries.
        box->SetValue(c.value);
        const int position = box->Position();
        parent.messages.clear();

        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        ASSERT_TRUE(edit()->hasFocus());
        // With everything selected the typed 7 replaces the old text. Real key clicks are used
        // here, so the line edit sees user input, which setText() would not imitate.
        edit()->selectAll();
        QTest::keyClicks(edit(), "7");
        ASSERT_EQ(edit()->text(), "7");
        QTest::keyClick(edit(), Qt::Key_Escape);
        EXPECT_EQ(edit()->text().toStdString(), c.shown);
        EXPECT_FALSE(edit()->hasFocus());
        EXPECT_FALSE(box->IsFocused());

        QTest::mouseClick(&other, Qt::LeftButton);
        other.setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(box->Position(), position);
        EXPECT_DOUBLE_EQ(box->GetValue(), c.value);
        EXPECT_EQ(box->Text().toStdString(), c.shown);
        EXPECT_EQ(reportedPositions(), std::vector<LPARAM>{position}) << "only the focus gained on the click";
    }
}

TEST_F(ValueBoxTest, RenderToDrawsAtTheTopLevelPlaceWithVeilWhenReadOnly)
{
    QWidget page(&parent);
    page.setGeometry(100, 50, 150, 60);
    auto *inner = new CMy_Edit_0(&page, 9000);
    inner->setGeometry(10, 20, 47, 18);
    // The colours are in 0x00BBGGRR order, so 0x97918D is red 0x8D, green 0x91, blue 0x97, the
    // idle colour expected below.
    inner->SetBackgroundColours(0x97918D, 0x646464);
    // No text is drawn, so the pixel sampled at (130, 80) shows plain background.
    inner->SetFormat("");

    CMemDcClass target(QRect(0, 0, 300, 120));
    inner->RenderTo(target);
    const QImage &image = target.Image();
    const QColor outline(0x50, 0x58, 0x59), idle(0x8D, 0x91, 0x97);
    // The page at (100, 50) plus the box at (10, 20) puts the top left corner at (110, 70). With
    // 47 by 18 pixels the last one inside is (156, 87), and the outline is one pixel wide, so
    // (111, 71) is already background.
    EXPECT_EQ(image.pixelColor(110, 70), outline);
    EXPECT_EQ(image.pixelColor(156, 87), outline);
    EXPECT_EQ(image.pixelColor(111, 71), idle);
    EXPECT_EQ(image.pixelColor(130, 80), idle);
    EXPECT_EQ(image.pixelColor(109, 70), QColor(Qt::black)) << "nothing outside the box";
    EXPECT_EQ(image.pixelColor(157, 88), QColor(Qt::black));

    inner->SetEditable(false);
    inner->RenderTo(target);
    const QColor veiled = target.Image().pixelColor(130, 80);
    EXPECT_NE(veiled, idle);
    // Idle red is 141, 13 away from 128; the veiled pixel must come closer. Only the direction is
    // checked, not an exact shade.
    EXPECT_LT(std::abs(veiled.red() - 128), std::abs(idle.red() - 128)) << "greyed towards the veil";
}

TEST(ValueBoxFormat, PrintfSubsetWithoutLocale)
{
    struct Case {
        const char *format;
        double value;
        const char *text;
    };
    // Only the first numeric conversion takes the value: the second %f, and %d or %s, stay as
    // plain text. 2.25 is an exact tie and goes to the even digit, 2.2. 100.195 has no exact
    // binary form, so it need not round up as the decimal would. Zero padding goes after the sign,
    // as in -02.5.
    const Case cases[] = {
        {"%0.0fdB", -59, "-59dB"},
        {"%0.1f dBu", 6, "6.0 dBu"},
        {"%0.3f", 20.0005, "20.000"},
        {"%0.2f", 100.195, "100.19"},
        {"%5.1f", 2.25, "  2.2"},
        {"%05.1f", -2.5, "-02.5"},
        {"%+.1f", 3, "+3.0"},
        {"%-6.1f|", 1, "1.0   |"},
        {"100%%", 1, "100%"},
        {"%d", 5, "%d"},
        {"%s", 5, "%s"},
        {"%f %f", 1, "1.000000 %f"},
        {"%.2e", 1234.5, "1.23e+03"},
        {"%g", 0.5, "0.5"},
        {"plain", 1, "plain"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatValue(c.format, c.value), c.text) << c.format;

    // The k is dropped and does not multiply, which is why "20k" typed into a frequency box lands
    // near 20 Hz. A lone minus gives 0 instead of failing.
    EXPECT_EQ(ParseTypedNumber("20k"), 20.0);
    EXPECT_EQ(ParseTypedNumber("-"), 0.0);
    EXPECT_EQ(ParseTypedNumber("1,5"), 15.0) << "a comma is dropped like any other character";
    EXPECT_EQ(ParseTypedNumber("-.5"), -0.5);
}

} // namespace
