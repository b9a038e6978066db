// The response graph: the owner's setters, editing with the mouse, the wheel and the keys, the
// reports to the owner, the value text and what the frame shows.
#include "CurvePixels.h"
#include "RecordingWindow.h"
#include "controls/CVox_Scope.h"
#include "controls/ScopeGeometry.h"
#include "device/ValueTables.h"
#include "platform/CMemDcClass.h"
#include "platform/WindowMessages.h"
#include "presets/MeasurementFile.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned SCOPE_ID = 6024;
constexpr unsigned CURVE = 0xFF00B400;

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

void wheel(QWidget *w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF pos(5, 5); // the wheel acts on the selected point wherever the cursor is
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(w, &event);
}

void key(QWidget *w, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

// Pixels of the frame inside a rectangle that pass a test.
int countPixels(const QImage &frame, const QRect &area, const std::function<bool(QColor)> &test)
{
    int n = 0;
    const QRect inside = area.intersected(frame.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += test(frame.pixelColor(x, y)) ? 1 : 0;
    return n;
}

double snapToTable(double hz)
{
    return FREQUENCY_STEPS[size_t(FrequencyStep(hz))];
}

bool isCurveGreen(QColor c)
{
    return c.green() > 120 && c.red() < 80 && c.blue() < 80;
}

bool isHandleYellow(QColor c)
{
    return c.red() > 150 && c.green() > 150 && c.blue() < 90;
}

// The graph at its design size as the equaliser page sets it up: default bands at 0 dB and
// both crossovers parked (off).
class Scope : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(820, 280);
        scope = new CVox_Scope(&owner);
        scope->SetColours(CURVE, 0xFF606060, 0xFFFFFFFF);
        scope->setGeometry(0, 0, 804, 262);
        scope->LoadBackground();
        scope->Setup();
        for (int b = 0; b < BAND_COUNT; ++b) {
            scope->SetBandFreq(b, DEFAULT_BAND_FREQUENCIES[b]);
            scope->SetBandQ(b, DEFAULT_BAND_Q);
            scope->SetBandGain(b, 0);
        }
        scope->SetCrossoverFreq(0, DEFAULT_HIGH_PASS_CORNER);
        scope->SetCrossoverFreq(1, DEFAULT_LOW_PASS_CORNER);
        axis = ScopeGeometry::OfPlot(scope->PlotRect().left(), scope->PlotRect().top(), scope->PlotRect().right() + 1,
                                     scope->PlotRect().bottom() + 1);
        owner.messages.clear();
    }

    static int point(int band) { return CVox_Scope::POINT_FIRST_BAND + band; }
    Message bandReport(int band) const { return {SCOPE_ID, 0, band}; }

    void drag(int index, QPoint to)
    {
        mouse(scope, QEvent::MouseButtonPress, scope->MarkerCentre(index));
        mouse(scope, QEvent::MouseMove, to);
    }
    void release(QPoint at) { mouse(scope, QEvent::MouseButtonRelease, at, Qt::NoButton); }

    RecordingWindow owner;
    CVox_Scope *scope = nullptr;
    ScopeGeometry axis; // column <-> frequency on the graph's plot
};

TEST_F(Scope, SettersClampSnapSelectAndNeverReport)
{
    struct Case {
        std::string what;
        std::function<void(CVox_Scope &)> set;
        int point;
        std::function<double(const ResponsePoint &)> field;
        double expected;
    };
    const auto frequency = [](const ResponsePoint &p) { return p.frequency; };
    const auto q = [](const ResponsePoint &p) { return p.q; };
    const auto gain = [](const ResponsePoint &p) { return double(p.gain); };
    const auto y = [](const ResponsePoint &p) { return double(p.y); };
    const std::vector<Case> cases{
        {"band below range", [](CVox_Scope &s) { s.SetBandFreq(3, 10); }, point(3), frequency, 19.7},
        {"band kept between steps", [](CVox_Scope &s) { s.SetBandFreq(3, 62.4); }, point(3), frequency, 62.4},
        {"band above range", [](CVox_Scope &s) { s.SetBandFreq(3, 30000); }, point(3), frequency, 20600},
        {"Q below range", [](CVox_Scope &s) { s.SetBandQ(4, 0.1); }, point(4), q, 0.4},
        {"Q snaps up", [](CVox_Scope &s) { s.SetBandQ(4, 1.18); }, point(4), q, 1.19},
        {"Q above range", [](CVox_Scope &s) { s.SetBandQ(4, 200); }, point(4), q, 128},
        {"gain above range", [](CVox_Scope &s) { s.SetBandGain(5, 25); }, point(5), gain, 200},
        {"marker on the top row", [](CVox_Scope &s) { s.SetBandGain(5, 25); }, point(5), y, -117},
        {"gain below range", [](CVox_Scope &s) { s.SetBandGain(5, -30); }, point(5), gain, -200},
        {"gain in tenths", [](CVox_Scope &s) { s.SetBandGain(5, -3.1); }, point(5), gain, -31},
        {"high-pass kept unsnapped", [](CVox_Scope &s) { s.SetCrossoverFreq(0, 45.3); }, 0, frequency, 45.3},
        {"high-pass below range", [](CVox_Scope &s) { s.SetCrossoverFreq(0, 5); }, 0, frequency, 19.0},
        {"low-pass above range", [](CVox_Scope &s) { s.SetCrossoverFreq(1, 30000); }, 1, frequency, 20600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scope->SetCrossoverFreq(c.point == 0 ? 1 : 0, c.point == 0 ? 20600 : 19); // select another point
        c.set(*scope);
        EXPECT_DOUBLE_EQ(c.field(scope->Point(c.point)), c.expected);
        EXPECT_EQ(scope->SelectedPoint(), c.point);
        EXPECT_EQ(scope->LabelPoint(), c.point);
    }

    scope->SetIntegerFrequency(true);
    scope->SetBandFreq(0, 62.4);
    EXPECT_DOUBLE_EQ(scope->Point(point(0)).frequency, 62);
    scope->SetBandFreq(0, 62.5);
    EXPECT_DOUBLE_EQ(scope->Point(point(0)).frequency, 63);
    EXPECT_EQ(scope->Point(point(0)).x, axis.FrequencyColumn(63));

    // Codes: 8..31 and 40..69; odd ones are low-pass.
    for (int ignored : {7, 32, 39, 70}) {
        scope->SetCrossoverCode(ignored);
        EXPECT_EQ(scope->HighPassCode(), 8) << ignored;
        EXPECT_EQ(scope->LowPassCode(), 9) << ignored;
    }
    scope->SetCrossoverCode(41);
    EXPECT_EQ(scope->LowPassCode(), 41);
    EXPECT_EQ(scope->SelectedPoint(), CVox_Scope::POINT_LOW_PASS);
    scope->SetCrossoverCode(64);
    EXPECT_EQ(scope->HighPassCode(), 64);
    EXPECT_EQ(scope->SelectedPoint(), CVox_Scope::POINT_HIGH_PASS);

    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(Scope, OverlappingMarkersSelectTheLowerIndex)
{
    // The high-pass marker row is 67 pixels below 0 dB; a band at -11.5 dB sits on it.
    scope->SetCrossoverFreq(0, 60.1);
    scope->SetBandFreq(0, 60.1);
    scope->SetBandGain(0, -11.5);
    // Two bands on one spot.
    scope->SetBandFreq(2, 1000);
    scope->SetBandFreq(5, 1000);
    scope->SetBandGain(2, 6);
    scope->SetBandGain(5, 6);
    ASSERT_EQ(scope->MarkerCentre(0), scope->MarkerCentre(point(0)));
    ASSERT_EQ(scope->MarkerCentre(point(2)), scope->MarkerCentre(point(5)));

    const struct {
        int pressed, expected;
        Message report;
    } cases[] = {
        {point(0), CVox_Scope::POINT_HIGH_PASS, {SCOPE_ID, 1, 0}},
        {point(5), point(2), bandReport(2)},
    };
    for (const auto &c : cases) {
        owner.messages.clear();
        mouse(scope, QEvent::MouseButtonPress, scope->MarkerCentre(c.pressed));
        EXPECT_EQ(scope->SelectedPoint(), c.expected);
        EXPECT_EQ(scope->DraggedPoint(), c.expected + 1);
        EXPECT_EQ(owner.messages, std::vector<Message>{c.report});
        release(scope->MarkerCentre(c.pressed));
        EXPECT_EQ(scope->DraggedPoint(), 0);
    }

    // The hit square is 24 x 24 around the centre: left and top edges in, right and bottom out.
    const QPoint c = scope->MarkerCentre(point(7));
    scope->SetCrossoverFreq(1, 20600);
    mouse(scope, QEvent::MouseButtonPress, c + QPoint(12, 0));
    EXPECT_EQ(scope->DraggedPoint(), 0);
    mouse(scope, QEvent::MouseButtonPress, c + QPoint(-12, -12));
    EXPECT_EQ(scope->DraggedPoint(), point(7) + 1);
    release(c);

    // A graph that is not interactive ignores presses.
    owner.messages.clear();
    scope->SetInteractive(false);
    scope->SetCrossoverFreq(1, 20600);
    mouse(scope, QEvent::MouseButtonPress, scope->MarkerCentre(point(2)));
    EXPECT_EQ(scope->SelectedPoint(), CVox_Scope::POINT_LOW_PASS);
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(Scope, DraggingSidewaysHonoursTheBandFrequencyLock)
{
    // 120 pixels right of 1000 Hz is 3012 Hz, the step 3050 Hz; 30 pixels up is 30 * 400 / 233
    // tenths of a dB, rounded half up.
    const struct {
        bool locked;
        double frequency;
    } cases[] = {{true, 1000}, {false, 3050}};
    for (const auto &[locked, frequency] : cases) {
        SCOPED_TRACE(locked ? "locked" : "free");
        scope->SetBandFrequencyLock(locked);
        scope->SetBandFreq(5, 1000);
        scope->SetBandGain(5, 0);
        owner.messages.clear();
        const int before = scope->Point(point(5)).x;
        const QPoint to = scope->MarkerCentre(point(5)) + QPoint(120, -30);
        drag(point(5), to);

        const ResponsePoint &p = scope->Point(point(5));
        const int expectedX = locked ? before : before + 120;
        EXPECT_EQ(p.x, expectedX);
        EXPECT_DOUBLE_EQ(p.frequency, frequency);
        EXPECT_EQ(p.y, -30);
        EXPECT_EQ(p.gain, 52);
        EXPECT_EQ(owner.messages, (std::vector<Message>{bandReport(5), bandReport(5)}));

        // On release the marker settles on the column of its snapped frequency.
        release(to);
        EXPECT_EQ(scope->Point(point(5)).x, axis.FrequencyColumn(scope->Point(point(5)).frequency));
    }

    // A crossover keeps to its marker row and its side's limits.
    scope->SetCrossoverFreq(0, 1000);
    const QPoint far(-200, 20);
    drag(CVox_Scope::POINT_HIGH_PASS, far);
    EXPECT_EQ(scope->Point(0).y, 67);
    EXPECT_DOUBLE_EQ(scope->Point(0).frequency, 19.0);
    EXPECT_EQ(scope->Point(0).x, 0);
    EXPECT_EQ(owner.messages.back(), (Message{SCOPE_ID, 1, 0}));
    release(far);
}

TEST_F(Scope, DraggedGainUsesThePlotHeightAndIsExactAtTheEdges)
{
    const QRect plot = scope->PlotRect(); // 234 rows, 0 dB on row 127
    const int zero = scope->ZeroLine();
    const struct {
        int cursorY;
        int gain;
        const char *text;
    } cases[] = {
        {plot.top(), 200, "G:20.0"},
        {plot.top() - 50, 200, "G:20.0"},
        {plot.top() + plot.height(), -200, "G:-20.0"}, // rounding alone gives -19.9 here
        {plot.bottom() + 50, -200, "G:-20.0"},
        {zero - 100, 172, "G:17.2"}, // 100 * 400 / 233, rounded half up
        {zero + 100, -171, "G:-17.1"},
        {zero, 0, "G:0.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cursorY);
        scope->SetBandGain(1, 0);
        const QPoint to(scope->MarkerCentre(point(1)).x(), c.cursorY);
        drag(point(1), to);
        EXPECT_EQ(scope->Point(point(1)).gain, c.gain);
        EXPECT_TRUE(scope->ValueText().endsWith(c.text)) << scope->ValueText().toStdString();
        release(to);
    }
}

// A marker pressed away from its centre keeps that offset: a move to where it was pressed
// changes and reports nothing, and the marker then moves as far as the cursor does. Back on the
// column and row of the press it has the values of the press again.
TEST_F(Scope, MarkerPressedOffItsCentreDoesNotJumpToTheCursor)
{
    scope->SetBandFreq(5, 1000);
    scope->SetBandGain(5, -3);
    const ResponsePoint before = scope->Point(point(5));
    const QPoint centre = scope->MarkerCentre(point(5));
    const QPoint press = centre + QPoint(9, -8);
    owner.messages.clear();
    mouse(scope, QEvent::MouseButtonPress, press);
    ASSERT_EQ(scope->DraggedPoint(), point(5) + 1);
    mouse(scope, QEvent::MouseMove, press);
    EXPECT_EQ(owner.messages, std::vector<Message>{bandReport(5)}) << "the press alone";
    EXPECT_EQ(scope->MarkerCentre(point(5)), centre);
    EXPECT_DOUBLE_EQ(scope->Point(point(5)).frequency, 1000);
    EXPECT_EQ(scope->Point(point(5)).gain, -30);

    // 20 rows up from row 17 is row -3: 3 * 400 / 233 tenths, rounded half up.
    mouse(scope, QEvent::MouseMove, press + QPoint(40, -20));
    EXPECT_EQ(scope->MarkerCentre(point(5)), centre + QPoint(40, -20));
    EXPECT_EQ(scope->Point(point(5)).gain, 5);
    EXPECT_DOUBLE_EQ(scope->Point(point(5)).frequency, snapToTable(axis.ColumnFrequency(before.x + 40)));
    EXPECT_EQ(scope->ChangedValues(), CVox_Scope::CHANGED_FREQUENCY | CVox_Scope::CHANGED_GAIN);

    mouse(scope, QEvent::MouseMove, press);
    EXPECT_DOUBLE_EQ(scope->Point(point(5)).frequency, 1000);
    EXPECT_EQ(scope->Point(point(5)).gain, -30);
    release(press);
    EXPECT_EQ(scope->MarkerCentre(point(5)), centre);
}

// With Shift held the marker moves a quarter of the cursor's way from where Shift took effect,
// and the gain is read between pixel rows: +3.0 dB, which full speed skips (rows 17 and 18 read
// +2.9 and +3.1 dB), is reached. Without Shift the marker goes on at full speed from where it is.
TEST_F(Scope, ShiftDragMovesAQuarterAsFar)
{
    scope->SetBandFreq(5, 1000);
    const ResponsePoint before = scope->Point(point(5));
    const QPoint press = scope->MarkerCentre(point(5));
    const struct {
        QPoint cursor; // from the press
        bool shift;
        int columns; // the marker's way sideways
        int gain;
    } moves[] = {
        {{0, -17}, false, 0, 29},  {{0, -18}, false, 0, 31},
        {{0, -17}, false, 0, 29},  {{0, -18}, true, 0, 30}, // row -17.25
        {{80, -18}, true, 20, 30},                          // a quarter of 80 pixels sideways
        {{80, 22}, true, 20, 12},                           // row -7.25
        {{84, 22}, false, 24, 12},                          // full speed again from here
    };
    mouse(scope, QEvent::MouseButtonPress, press);
    for (const auto &m : moves) {
        SCOPED_TRACE(testing::Message() << m.cursor.x() << ", " << m.cursor.y() << (m.shift ? " with Shift" : ""));
        mouse(scope, QEvent::MouseMove, press + m.cursor, Qt::LeftButton, m.shift ? Qt::ShiftModifier : Qt::NoModifier);
        const ResponsePoint &p = scope->Point(point(5));
        EXPECT_EQ(p.gain, m.gain);
        EXPECT_EQ(p.x, before.x + m.columns);
        EXPECT_DOUBLE_EQ(p.frequency, m.columns == 0 ? 1000 : snapToTable(axis.ColumnFrequency(p.x)));
    }
    release(press);
}

// Up, the wheel turned away and Page Up raise: a band's gain by 0.1 dB (1 dB with Ctrl or by the
// page), a crossover's corner by one table step (ten). Left and Right step the frequency of any
// point, Shift+Left and Shift+Right a band's Q. Every step is reported with the values it moved,
// also one held at the end of its range; what the mode does not allow is not a step.
TEST_F(Scope, WheelAndKeysStepTheSelectedPoint)
{
    enum Input { WheelAway, WheelTowards, CtrlWheelAway, CtrlWheelTowards, Up, Down, PageUp, PageDown, Left, Right };
    constexpr unsigned F = CVox_Scope::CHANGED_FREQUENCY, Q = CVox_Scope::CHANGED_Q, G = CVox_Scope::CHANGED_GAIN;
    constexpr unsigned NO_REPORT = 8;
    const auto highPass = [](double hz) { return [hz](CVox_Scope &s) { s.SetCrossoverFreq(0, hz); }; };
    const auto lowPass = [](double hz) { return [hz](CVox_Scope &s) { s.SetCrossoverFreq(1, hz); }; };
    const auto band7 = [](double db) { return [db](CVox_Scope &s) { s.SetBandGain(7, db); }; };
    const struct {
        const char *what;
        std::function<void(CVox_Scope &)> select;
        Input input;
        bool shift;
        double frequency, q;
        int gain;
        unsigned changed; // or NO_REPORT
    } cases[] = {
        {"parked high-pass, away", highPass(19), WheelAway, false, 19.7, 1.5, 0, F},
        {"parked high-pass, towards", highPass(19), WheelTowards, false, 19.0, 1.5, 0, 0},
        {"high-pass, Up raises", highPass(1000), Up, false, 1020, 1.5, 0, F},
        {"high-pass, Down lowers", highPass(1000), Down, false, 981, 1.5, 0, F},
        {"high-pass, Page Up", highPass(1000), PageUp, false, 1210, 1.5, 0, F},
        {"high-pass, Page Down", highPass(1000), PageDown, false, 825, 1.5, 0, F},
        {"high-pass, Right", highPass(1000), Right, false, 1020, 1.5, 0, F},
        {"high-pass, Left", highPass(1000), Left, false, 981, 1.5, 0, F},
        {"high-pass has no Q", highPass(1000), Right, true, 1000, 1.5, 0, NO_REPORT},
        {"off-table corner, Up", lowPass(45.3), Up, false, 45.9, 1.5, 0, F},
        {"off-table corner, Down", lowPass(45.3), Down, false, 45.1, 1.5, 0, F},
        {"low-pass at the end", lowPass(20600), Up, false, 20600, 1.5, 0, 0},
        {"band, Up", band7(3), Up, false, 8000, 1.19, 31, G},
        {"band, Down", band7(3), Down, false, 8000, 1.19, 29, G},
        {"band, away", band7(-0.1), WheelAway, false, 8000, 1.19, 0, G},
        {"band at the top", band7(20), Up, false, 8000, 1.19, 200, 0},
        {"band, Ctrl+wheel away", band7(2.5), CtrlWheelAway, false, 8000, 1.19, 35, G},
        {"band, Ctrl+wheel towards", band7(2.5), CtrlWheelTowards, false, 8000, 1.19, 15, G},
        {"band, Page Up to the top", band7(19.5), PageUp, false, 8000, 1.19, 200, G},
        {"band, Page Down", band7(0), PageDown, false, 8000, 1.19, -10, G},
        {"band, Right", band7(0), Right, false, 8160, 1.19, 0, F},
        {"band, Left", band7(0), Left, false, 7850, 1.19, 0, F},
        {"band, Shift+Right", band7(0), Right, true, 8000, 1.26, 0, Q},
        {"band, Shift+Left", band7(0), Left, true, 8000, 1.12, 0, Q},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scope->SetBandFreq(7, 8000);
        scope->SetBandQ(7, DEFAULT_BAND_Q);
        c.select(*scope);
        const int point = scope->SelectedPoint();
        owner.messages.clear();
        const Qt::KeyboardModifiers shift = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        switch (c.input) {
        case WheelAway:
        case WheelTowards:
            wheel(scope, c.input == WheelAway ? 120 : -120);
            break;
        case CtrlWheelAway:
        case CtrlWheelTowards:
            wheel(scope, c.input == CtrlWheelAway ? 120 : -120, Qt::ControlModifier);
            break;
        default: {
            const int keys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right};
            key(scope, keys[c.input - Up], shift);
            break;
        }
        }
        const ResponsePoint &p = scope->Point(point);
        EXPECT_DOUBLE_EQ(p.frequency, c.frequency);
        EXPECT_EQ(p.x, axis.FrequencyColumn(c.frequency));
        EXPECT_DOUBLE_EQ(p.q, c.q);
        EXPECT_EQ(p.gain, c.gain);
        if (c.changed == NO_REPORT) {
            EXPECT_TRUE(owner.messages.empty());
            continue;
        }
        const Message report = point < CVox_Scope::POINT_FIRST_BAND ? Message{SCOPE_ID, WPARAM(point + 1), 0}
                                                                    : bandReport(point - CVox_Scope::POINT_FIRST_BAND);
        EXPECT_EQ(owner.messages, std::vector<Message>{report});
        EXPECT_EQ(scope->ChangedValues(), c.changed);
    }

    // Graphic mode: the keys leave a band's frequency and Q alone.
    scope->SetBandFrequencyLock(true);
    scope->SetShowQHandles(false);
    scope->SetBandQ(7, DEFAULT_BAND_Q);
    scope->SetBandGain(7, 0);
    owner.messages.clear();
    for (const auto shift : {Qt::NoModifier, Qt::ShiftModifier}) {
        key(scope, Qt::Key_Right, shift);
        key(scope, Qt::Key_Left, shift);
    }
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_DOUBLE_EQ(scope->Point(point(7)).frequency, 8000);
    EXPECT_DOUBLE_EQ(scope->Point(point(7)).q, 1.19);
}

// [ and ] walk the markers in their order, round at either end; each selection is reported
// without a change, so that the owner marks the band.
TEST_F(Scope, BracketKeysSelectThePreviousAndTheNextMarker)
{
    scope->SetBandGain(9, 1); // the last marker
    const struct {
        int key;
        int selected;
        Message report;
    } steps[] = {
        {Qt::Key_BracketRight, CVox_Scope::POINT_HIGH_PASS, {SCOPE_ID, 1, 0}},
        {Qt::Key_BracketRight, CVox_Scope::POINT_LOW_PASS, {SCOPE_ID, 2, 0}},
        {Qt::Key_BracketRight, point(0), bandReport(0)},
        {Qt::Key_BracketLeft, CVox_Scope::POINT_LOW_PASS, {SCOPE_ID, 2, 0}},
        {Qt::Key_BracketLeft, CVox_Scope::POINT_HIGH_PASS, {SCOPE_ID, 1, 0}},
        {Qt::Key_BracketLeft, point(9), bandReport(9)},
    };
    for (const auto &s : steps) {
        owner.messages.clear();
        key(scope, s.key);
        EXPECT_EQ(scope->SelectedPoint(), s.selected);
        EXPECT_EQ(scope->LabelPoint(), s.selected);
        EXPECT_EQ(owner.messages, std::vector<Message>{s.report});
        EXPECT_EQ(scope->ChangedValues(), 0u);
    }
    // The keys then act on the marker selected.
    key(scope, Qt::Key_Up);
    EXPECT_EQ(scope->Point(point(9)).gain, 11);
}

// A Q handle is dragged relative to where it was pressed: the band's Q index moves by the
// cursor's horizontal distance, about one step per pixel, wider outwards and narrower inwards.
// A press that does not move changes nothing, handles that are not shown do nothing, and a
// marker under a handle is dragged itself.
TEST_F(Scope, QHandleDragMovesTheQIndexByTheCursorDistance)
{
    constexpr int MARKER_OF_BAND_4 = 3; // 315 Hz: inside the right handle of band 3 at 125 Hz
    constexpr int HANDLE = -1;
    const struct {
        const char *what;
        bool shown;          // parametric mode; else graphic: handles hidden, bands locked
        int band;            // the selected band
        double q;            // its Q before
        bool left;           // which handle is pressed
        int pressedMarker;   // or a marker of this band
        std::vector<int> dx; // cursor moves, from the press; the release is at the last one
        int qIndex;          // of the selected band afterwards
        std::vector<int> reportedBands;
    } cases[] = {
        {"left, click in place", true, 4, 1.19, true, HANDLE, {}, 19, {}},
        {"right, click in place", true, 4, 1.19, false, HANDLE, {}, 19, {}},
        {"left, a move that stays in place", true, 4, 1.19, true, HANDLE, {0}, 19, {}},
        {"left at Q 3, in place", true, 4, 3, true, HANDLE, {0}, 35, {}},
        {"right at Q 3, in place", true, 4, 3, false, HANDLE, {0}, 35, {}},
        {"left, one pixel inwards", true, 4, 1.19, true, HANDLE, {1}, 20, {4}},
        {"left, 10 inwards", true, 4, 1.19, true, HANDLE, {10}, 29, {4}},
        {"left, 10 outwards", true, 4, 1.19, true, HANDLE, {-10}, 9, {4}},
        {"right, 10 outwards", true, 4, 1.19, false, HANDLE, {10}, 9, {4}},
        {"right, 10 inwards", true, 4, 1.19, false, HANDLE, {-10}, 29, {4}},
        {"right at Q 3, 30 outwards", true, 4, 3, false, HANDLE, {30}, 5, {4}},
        {"left, out and back", true, 4, 1.19, true, HANDLE, {-10, 0}, 19, {4, 4}},
        {"left, far outwards", true, 4, 1.19, true, HANDLE, {-300}, 0, {4}},
        {"right, far inwards", true, 4, 1.19, false, HANDLE, {-300}, 101, {4}},
        {"hidden left handle", false, 4, 1.19, true, HANDLE, {-20}, 19, {}},
        {"hidden right handle", false, 4, 1.19, false, HANDLE, {20}, 19, {}},
        {"a marker in the right handle", true, 2, 1.19, false, MARKER_OF_BAND_4, {}, 19, {MARKER_OF_BAND_4}},
        {"a marker in the right handle, dragged",
         true,
         2,
         1.19,
         false,
         MARKER_OF_BAND_4,
         {10},
         19,
         {MARKER_OF_BAND_4, MARKER_OF_BAND_4}},
        {"a marker where a hidden handle is", false, 2, 1.19, false, MARKER_OF_BAND_4, {}, 19, {MARKER_OF_BAND_4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scope->SetShowQHandles(c.shown);
        scope->SetBandFrequencyLock(!c.shown);
        for (int b = 0; b < BAND_COUNT; ++b)
            scope->SetBandQ(b, DEFAULT_BAND_Q);
        scope->SetBandQ(c.band, c.q); // selects the band
        owner.messages.clear();
        const QPoint handle = scope->HandleCentre(c.left);
        QPoint press = handle;
        if (c.pressedMarker != HANDLE) {
            press = scope->MarkerCentre(point(c.pressedMarker));
            ASSERT_TRUE(QRect(handle - QPoint(12, 12), QSize(24, 24)).contains(press));
        }

        QTest::mousePress(scope, Qt::LeftButton, Qt::NoModifier, press);
        QPoint at = press;
        for (int dx : c.dx) {
            at = press + QPoint(dx, 0);
            QTest::mouseMove(scope, at);
        }
        if (c.pressedMarker == HANDLE && c.shown && c.qIndex > 0 && c.qIndex < Q_STEP_COUNT - 1) {
            EXPECT_NEAR(scope->HandleCentre(c.left).x(), at.x(), 1) << "the handle follows the cursor";
        }
        QTest::mouseRelease(scope, Qt::LeftButton, Qt::NoModifier, at);

        EXPECT_DOUBLE_EQ(scope->Point(point(c.band)).q, Q_STEPS[size_t(c.qIndex)]);
        std::vector<Message> reports;
        for (int b : c.reportedBands)
            reports.push_back(bandReport(b));
        EXPECT_EQ(owner.messages, reports);
        EXPECT_EQ(scope->DraggedPoint(), 0);
    }
}

TEST_F(Scope, OwnerValuesDuringADragAreStoredButNotSelected)
{
    const QPoint to = scope->MarkerCentre(point(2)) + QPoint(0, -20);
    drag(point(2), to);
    scope->SetBandGain(6, 5);
    scope->SetBandFreq(6, 2000);
    EXPECT_EQ(scope->Point(point(6)).gain, 50);
    EXPECT_DOUBLE_EQ(scope->Point(point(6)).frequency, 2000);
    EXPECT_EQ(scope->SelectedPoint(), point(2));
    EXPECT_EQ(scope->LabelPoint(), point(2));
    release(to);

    scope->SetBandGain(6, 4);
    EXPECT_EQ(scope->SelectedPoint(), point(6));
}

// A crossover reads its type, slope and corner, or "OFF" where the graph draws it flat: an
// "OFF" slope or a corner parked at the end of its side's range.
TEST_F(Scope, ValueTextOfTheLabelPoint)
{
    scope->SetFilterTypeNames({"Butter", "Bessel", "Link"});
    const struct {
        std::function<void(CVox_Scope &)> set;
        const char *text;
    } cases[] = {
        {[](CVox_Scope &s) { s.SetCrossoverFreq(0, 19.0); }, "OFF"},
        {[](CVox_Scope &s) { s.SetCrossoverFreq(0, 19.7); }, "Butter 12dB/Oct F:19.7"},
        {[](CVox_Scope &s) { s.SetCrossoverFreq(1, 20600); }, "OFF"},
        {[](CVox_Scope &s) { s.SetCrossoverFreq(1, 99.95); }, "Butter 12dB/Oct F:100.0"},
        {[](CVox_Scope &s) { s.SetCrossoverCode(23); }, "Bessel 24dB/Oct F:100.0"},
        {[](CVox_Scope &s) { s.SetCrossoverFreq(0, 80.3); }, "Butter 12dB/Oct F:80.3"},
        {[](CVox_Scope &s) { s.SetCrossoverCode(46); }, "Butter 30dB/Oct F:80.3"},
        {[](CVox_Scope &s) { s.SetCrossoverCode(68); }, "OFF"}, // Linkwitz, slope "OFF"
        {[](CVox_Scope &s) { s.SetCrossoverCode(30); }, "Link 48dB/Oct F:80.3"},
        {[](CVox_Scope &s) { s.SetCrossoverFreq(0, 1000); }, "Link 48dB/Oct F:1000"},
        {[](CVox_Scope &s) { s.SetBandFreq(0, 62.5); }, "F:62.5 Q:1.19 G:0.0"},
        {[](CVox_Scope &s) { s.SetBandFreq(0, 99); }, "F:99.0 Q:1.19 G:0.0"},
        {[](CVox_Scope &s) { s.SetBandFreq(0, 100); }, "F:100 Q:1.19 G:0.0"}, // as given, though not a step
        {[](CVox_Scope &s) { s.SetBandGain(0, -3.5); }, "F:100 Q:1.19 G:-3.5"},
        {[](CVox_Scope &s) {
             s.SetIntegerFrequency(true);
             s.SetBandFreq(9, 100);
         },
         "F:100 Q:1.19 G:0.0"},
        {[](CVox_Scope &s) { s.SetBandFreq(9, 62.5); }, "F:63 Q:1.19 G:0.0"},
    };
    for (const auto &c : cases) {
        c.set(*scope);
        EXPECT_EQ(scope->ValueText().toStdString(), c.text);
    }
}

// A selected band next to a lower one: below its marker the text would cover the neighbour, so
// it is drawn where it covers no marker (and the white text is there).
TEST_F(Scope, ValueTextIsPlacedWhereItCoversNoMarker)
{
    const auto markerCells = [&] {
        std::vector<QRect> cells;
        for (int i = 0; i < FilterResponse::POINT_COUNT; ++i)
            cells.push_back(QRect(scope->MarkerCentre(i) - QPoint(12, 12), QSize(24, 24)));
        return cells;
    };
    const struct {
        const char *what;
        std::function<void(CVox_Scope &)> set;
    } cases[] = {
        {"the next band lower",
         [](CVox_Scope &s) {
             s.SetBandFreq(5, 1200);
             s.SetBandGain(5, -4);
             s.SetBandFreq(4, 1000);
         }},
        {"the last band at the right edge over a lower one",
         [](CVox_Scope &s) {
             s.SetBandFreq(8, 12000);
             s.SetBandGain(8, -4);
             s.SetBandFreq(9, 16000);
         }},
        {"a band low in the plot over the high-pass marker",
         [](CVox_Scope &s) {
             s.SetCrossoverFreq(0, 25);
             s.SetBandFreq(0, 22);
             s.SetBandGain(0, -8);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.set(*scope);
        const QRect text = scope->ValueTextRect();
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(scope->PlotRect().contains(text));
        for (const QRect &cell : markerCells())
            EXPECT_FALSE(text.intersects(cell)) << "text at " << text.x() << ", " << text.y();
        const int white = countPixels(scope->Frame(), text,
                                      [](QColor p) { return p.red() > 230 && p.green() > 230 && p.blue() > 230; });
        EXPECT_GT(white, 40);
    }
}

TEST_F(Scope, EqPassCaptionOverTheCurves)
{
    scope->SetBandGain(3, 10); // a curve above the 0 dB line
    const QRect plot = scope->PlotRect();
    const QRect lower(plot.left(), scope->ZeroLine() + 4, plot.width(), plot.bottom() - scope->ZeroLine() - 4);
    const QRect upper(plot.left(), plot.top(), plot.width(), scope->ZeroLine() - 4 - plot.top());

    scope->SetEqualiserOn(true);
    EXPECT_EQ(countPixels(scope->Frame(), lower, isCurveGreen), 0);
    EXPECT_GT(countPixels(scope->Frame(), upper, isCurveGreen), 100);

    scope->SetEqualiserOn(false);
    EXPECT_GT(countPixels(scope->Frame(), lower, isCurveGreen), 1500);
    EXPECT_GT(countPixels(scope->Frame(), upper, isCurveGreen), 100);
}

TEST_F(Scope, QHandlesDrawnOnlyWhenShownBesideASelectedBand)
{
    const struct {
        bool shown;
        bool bandSelected;
        bool drawn;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << ", band " << c.bandSelected);
        scope->SetShowQHandles(c.shown);
        scope->SetBandGain(5, 3);
        const QPoint left = scope->HandleCentre(true), right = scope->HandleCentre(false);
        if (!c.bandSelected)
            scope->SetCrossoverFreq(0, 19);
        const QImage &frame = scope->Frame();
        for (const QPoint &at : {left, right}) {
            const int yellow = countPixels(frame, QRect(at - QPoint(12, 12), QSize(24, 24)), isHandleYellow);
            if (c.drawn)
                EXPECT_GT(yellow, 80);
            else
                EXPECT_EQ(yellow, 0);
        }
    }
}

TEST_F(Scope, RenderToCopiesTheFrameAtItsPlaceInTheTopLevelWindow)
{
    scope->move(10, 6);
    scope->SetBandGain(4, 8);
    CMemDcClass composed(QRect(0, 0, 820, 280));
    scope->RenderTo(composed);
    const QImage frame = scope->Frame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(composed.Image().copy(QRect(QPoint(10, 6), frame.size())), frame);
    EXPECT_EQ(composed.Image().pixelColor(5, 3), QColor(Qt::black)); // outside the graph
}

TEST_F(Scope, ResizingKeepsValuesAndRescalesMarkers)
{
    scope->SetBandGain(2, 7.5);
    scope->SetBandFreq(2, 1000);
    owner.show(); // size events reach shown widgets at once
    // Many small size steps, as while the owner's window is being resized, then a half size.
    for (int i = 0; i < 20; ++i)
        scope->resize(804 - i * 7, 262 - i * 3);
    scope->SetScaleFactor(0.5);
    scope->resize(402, 131);

    const QRect plot = scope->PlotRect();
    EXPECT_EQ(plot, QRect(30, 10, 402 - 48, 131 - 28));
    const ScopeGeometry half =
        ScopeGeometry::OfPlot(plot.left(), plot.top(), plot.left() + plot.width(), plot.top() + plot.height());
    const ResponsePoint &band = scope->Point(point(2));
    EXPECT_EQ(band.gain, 75);
    EXPECT_DOUBLE_EQ(band.frequency, 1000);
    EXPECT_EQ(band.x, half.FrequencyColumn(1000));
    EXPECT_EQ(band.y, -int(plot.height() / 400.0 * 75));
    EXPECT_EQ(scope->Point(0).y, 33); // the crossover row follows the scale
    EXPECT_EQ(scope->Frame().deviceIndependentSize().toSize(), QSize(402, 131));
}

// ---------------------------------------------------------------------------------------------
// Measurement overlay

// A car-like response of `points` log-spaced points from 20 Hz to 20 kHz around 80 dB: cabin
// gain in the bass, a dip near 250 Hz, gentle ripple.
std::shared_ptr<const Measurement> carResponse(int points)
{
    auto m = std::make_shared<Measurement>();
    for (int i = 0; i < points; ++i) {
        const double hz = 20.0 * std::pow(1000.0, double(i) / (points - 1));
        m->frequency.push_back(hz);
        m->level.push_back(80 + 10 / (1 + std::pow(hz / 80, 2)) -
                           5 * std::exp(-std::pow(std::log2(hz / 250) / 0.4, 2)) + std::sin(std::log2(hz) * 3));
    }
    return m;
}

class Overlay : public Scope {
protected:
    void SetUp() override
    {
        Scope::SetUp();
        filters.highPass = {EncodeFilterCode(FILTER_BUTTERWORTH, 1, false), 100}; // 12 dB/Oct
        filters.bands[5] = {1000, 6, 1.4};
        scope->channelFilters = [this] { return filters; };
        scope->onMeasurementRemoved = [this] { ++removed; };
        scope->SetMeasurement(measurement, offset);
    }
    curvepixels::OverlayRows rowsAt(double hz) { return curvepixels::OverlayRowsAt(*scope, *measurement, filters, hz); }

    std::shared_ptr<const Measurement> measurement = carResponse(2000);
    ChannelFilters filters;
    double offset = 2.0;
    int removed = 0;
};

// Between markers, where the filters move the prediction well away from the measurement.
TEST_F(Overlay, CurvesFollowTheNormalisedMeasurementAndTheFiltersTrueValues)
{
    EXPECT_DOUBLE_EQ(scope->MeasurementReference(), MedianLevel(*measurement, 200, 2000));
    EXPECT_DOUBLE_EQ(scope->MeasurementOffset(), offset);
    for (double hz : {40.0, 100.0, 800.0, 1600.0}) {
        SCOPED_TRACE(hz);
        const curvepixels::OverlayRows rows = rowsAt(hz);
        EXPECT_NEAR(rows.measuredDrawn, rows.measured, 1.0);
        EXPECT_NEAR(rows.predictedDrawn, rows.predicted, 1.0);
    }

    // An edit the graph repaints for is read afresh, at the filters' own values (0.1 dB steps
    // that the markers' pixel rows round away); the offset moves both curves.
    filters.bands[5].gain = 9.3;
    scope->SetBandGain(5, 9.3);
    filters.highPass.corner = 60;
    scope->SetCrossoverFreq(0, 60);
    offset = -4;
    scope->SetMeasurementOffset(offset);
    for (double hz : {40.0, 800.0}) {
        SCOPED_TRACE(hz);
        const curvepixels::OverlayRows rows = rowsAt(hz);
        EXPECT_NEAR(rows.measuredDrawn, rows.measured, 1.0);
        EXPECT_NEAR(rows.predictedDrawn, rows.predicted, 1.0);
    }
}

// A proposal is the result other filters would give, dashed: found in one of a few neighbouring
// columns, since a column may fall between two dashes.
TEST_F(Overlay, ProposalDrawsTheResultOfOtherFilters)
{
    ChannelFilters proposal;
    proposal.bands[2] = {300, -6, 2};
    const QRect plot = scope->PlotRect();
    const auto proposalRow = [&](double hz, double base) {
        for (int column = axis.FrequencyColumn(hz); column < axis.FrequencyColumn(hz) + 8; ++column) {
            const double f = axis.ColumnFrequency(column);
            const double db =
                base + ResponseDb(proposal, f) +
                (scope->HasMeasurement() ? LevelAt(*measurement, f) - scope->MeasurementReference() + offset : 0);
            const double expected = curvepixels::LevelRow(scope->ZeroLine(), plot.height(), db);
            const double drawn = curvepixels::CurveRow(scope->Frame(), plot.left() + column, int(expected) - 8,
                                                       int(expected) + 8, curvepixels::Hue::Violet);
            if (!std::isnan(drawn))
                return drawn - expected;
        }
        return std::nan("");
    };
    scope->SetProposal(proposal);
    EXPECT_NEAR(proposalRow(300, 0), 0, 1.0);
    scope->ClearMeasurement();
    EXPECT_NEAR(proposalRow(300, 0), 0, 1.0); // the filters' response alone
    scope->ClearProposal();
    EXPECT_TRUE(std::isnan(proposalRow(300, 0)));
}

// The row where two frames differ in one of a few columns from `column` on, within 8 rows of
// `row` (a dashed curve may leave a column out); NaN when they differ in none.
double changedRow(const QImage &before, const QImage &after, int column, double row)
{
    for (int x = column; x < column + 12; ++x) {
        double sum = 0;
        int count = 0;
        for (int y = int(row) - 8; y <= int(row) + 8; ++y) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                sum += y;
                ++count;
            }
        }
        if (count)
            return sum / count;
    }
    return std::nan("");
}

// The fit's target is drawn where the measured curve would be at its levels, over its own
// frequencies only, and named in the legend; a stale proposal is drawn grey instead of violet
// until it is set again.
TEST_F(Overlay, TargetCurveAndAGreyedProposal)
{
    const QRect plot = scope->PlotRect();
    const double reference = scope->MeasurementReference();
    const auto rowOf = [&](double db) { return curvepixels::LevelRow(scope->ZeroLine(), plot.height(), db + offset); };
    const QImage plain = scope->Frame().copy();
    const int legendWidth = scope->LegendRect().width();
    auto target = std::make_shared<Measurement>();
    target->frequency = {200, 5000};
    target->level = {reference + 8, reference + 8};
    scope->SetTarget(target, "Target");
    const QImage withTarget = scope->Frame().copy();
    EXPECT_GT(scope->LegendRect().width(), legendWidth);
    for (double hz : {300.0, 1500.0, 3000.0}) {
        SCOPED_TRACE(hz);
        EXPECT_NEAR(changedRow(plain, withTarget, plot.left() + axis.FrequencyColumn(hz), rowOf(8)), rowOf(8), 1.0);
    }
    for (double hz : {100.0, 9000.0}) {
        SCOPED_TRACE(hz);
        EXPECT_TRUE(std::isnan(changedRow(plain, withTarget, plot.left() + axis.FrequencyColumn(hz), rowOf(8))));
    }
    scope->ClearTarget();
    EXPECT_EQ(scope->Frame(), plain);

    ChannelFilters proposal;
    proposal.bands[2] = {300, -6, 2};
    const int column = plot.left() + axis.FrequencyColumn(300);
    const double row = rowOf(LevelAt(*measurement, 300) - reference - 6);
    const auto violet = [&] {
        for (int x = column; x < column + 12; ++x)
            if (!std::isnan(
                    curvepixels::CurveRow(scope->Frame(), x, int(row) - 8, int(row) + 8, curvepixels::Hue::Violet)))
                return true;
        return false;
    };
    scope->SetProposal(proposal);
    EXPECT_TRUE(violet());
    scope->SetProposalGreyed(true);
    EXPECT_TRUE(scope->ProposalGreyed());
    EXPECT_FALSE(violet());
    EXPECT_NEAR(changedRow(plain, scope->Frame().copy(), column, row), row, 2.0) << "still drawn, in grey";
    scope->SetProposal(proposal);
    EXPECT_FALSE(scope->ProposalGreyed());
    EXPECT_TRUE(violet());
}

// The "×" removes the overlay on a click that starts and ends on it; every other press on the
// legend acts as it would without it.
TEST_F(Overlay, LegendCloseButtonRemovesAndTheRestOfThePlotStillAnswers)
{
    scope->Frame();
    const QRect legend = scope->LegendRect(), close = scope->LegendCloseButton();
    ASSERT_TRUE(legend.contains(close));
    ASSERT_TRUE(scope->PlotRect().contains(legend));

    // A band marker raised under the legend is pressed and dragged as ever.
    scope->SetBandFreq(0, 25);
    scope->SetBandGain(0, 19);
    ASSERT_TRUE(legend.contains(scope->MarkerCentre(point(0))));
    QTest::mouseClick(scope, Qt::LeftButton, Qt::NoModifier, scope->MarkerCentre(point(0)));
    EXPECT_EQ(scope->SelectedPoint(), point(0));
    EXPECT_EQ(owner.messages, std::vector<Message>{bandReport(0)});

    // The legend's names, and a press on the "×" let go elsewhere, change nothing.
    QTest::mouseClick(scope, Qt::LeftButton, Qt::NoModifier, QPoint(close.left() - 8, close.center().y()));
    QTest::mousePress(scope, Qt::LeftButton, Qt::NoModifier, close.center());
    QTest::mouseRelease(scope, Qt::LeftButton, Qt::NoModifier, close.center() + QPoint(0, 30));
    EXPECT_TRUE(scope->HasMeasurement());
    EXPECT_EQ(removed, 0);

    QTest::mouseClick(scope, Qt::LeftButton, Qt::NoModifier, close.center());
    EXPECT_FALSE(scope->HasMeasurement());
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(scope->LegendRect().isEmpty());
    EXPECT_TRUE(std::isnan(rowsAt(800).measuredDrawn));
    EXPECT_TRUE(std::isnan(rowsAt(800).predictedDrawn));
    EXPECT_EQ(owner.messages, std::vector<Message>{bandReport(0)});
}

} // namespace
