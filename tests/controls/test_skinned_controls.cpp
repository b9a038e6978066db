// Skinned controls, checked on the pictures they paint: button cells, states, hover and click
// messages; fader mapping, track presses, dragging, wheel and keys; the drop-down list's face
// and reports; the label's fill and text placement; fonts; the artwork's sizes and layouts.
#include "RecordingWindow.h"
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CVox_ComboBox.h"
#include "controls/Cvox_CStatic.h"
#include "controls/Fonts.h"
#include "controls/SkinFrame.h"
#include "platform/ArtworkIds.h"
#include "platform/CMemDcClass.h"
#include "platform/Resources.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

} // namespace

// googletest finds PrintTo by argument-dependent lookup, and QColor lives in the global namespace,
// so the unnamed namespace is closed before this function and opened again after it. Inside it the
// printer would be ignored and a failed colour comparison would show raw bytes. HexArgb keeps the
// alpha in the output, so a transparent and an opaque colour of the same hue read differently.
void PrintTo(const QColor &c, std::ostream *out)
{
    *out << qPrintable(c.name(QColor::HexArgb));
}

namespace {

// The parent of the controls under test: a top-level window that records its messages.
class Recorder : public RecordingWindow {
public:
    // The size leaves room for the controls at the positions the fixtures give them. The window
    // stays hidden unless a test shows it.
    Recorder() { resize(300, 200); }
};

// The colour a control shows where it has no skin and paints nothing. Comparisons with it are
// exact, so a change of one level in one channel counts as a difference.
const QColor GREY(240, 240, 240);

// A horizontal strip of solid cells; an invalid colour leaves its cell transparent.
QImage cellStrip(int cellWidth, int height, const std::vector<QColor> &colours)
{
    // A new QImage holds undefined pixels, so the transparent fill has to come before any cell is
    // painted or skipped.
    QImage strip(cellWidth * int(colours.size()), height, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i].isValid())
            p.fillRect(int(i) * cellWidth, 0, cellWidth, height, colours[i]);
    return strip;
}

// The match is exact, alpha included. Antialiased edge pixels do not count, so looking for a text
// colour needs at least one pixel that a stroke covers fully.
bool contains(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Sends the event straight to the widget, without Qt's search for the widget under the cursor, so
// a position outside the widget still reaches it. That is how the tests drag or move off a
// control.
void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    // Qt's convention is that a move names no button of its own; what is held during a drag goes
    // in the buttons argument. On a release that set is already empty, which is why it defaults to
    // none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Press and release with no move in between, so a click alone never tells the control that the
// cursor hovers over it.
void click(QWidget *w, QPointF pos)
{
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, pos);
}

// The delta is in Qt's units of an eighth of a degree, so 120 is one notch of an ordinary wheel
// and a positive value turns away from the user. The pixel delta stays empty, as with a plain
// mouse.
void wheel(QWidget *w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(w, &event);
}

// Only the press is sent; no release follows and the event carries no text.
void key(QWidget *w, int k)
{
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Delivers the event without moving the real keyboard focus, so it works on hidden widgets, but
// hasFocus() does not change. A test that depends on hasFocus() has to show the window and call
// setFocus().
void focusIn(QWidget *w)
{
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w, &event);
}

// ---------------------------------------------------------------------------------------------
// Button

const QColor OFF_CELL(255, 0, 0), ON_CELL(0, 128, 0);
// ARGB values, opaque blue and opaque yellow. Neither occurs in the button strip, so finding one
// of them in a frame proves that the caption was drawn in it.
constexpr unsigned COLOUR_OFF = 0xFF0000FF, COLOUR_ON = 0xFFFFFF00;

// A 4-cell strip of width 188: red off, green on, hover cell opaque only in its left half,
// disabled cell opaque only in its right half.
QImage buttonStrip()
{
    QImage strip = cellStrip(47, 20, {OFF_CELL, ON_CELL, QColor(), QColor()});
    QPainter p(&strip);
    // Cell 2 starts at 2 * 47 = 94, so the hover picture covers the button's columns 0 to 22.
    p.fillRect(94, 0, 23, 20, Qt::magenta);
    // Cell 3 starts at 3 * 47 = 141, so the disabled picture covers columns 24 to 46. The two
    // halves do not overlap, and the transparent rest lets the state's own cell show through.
    p.fillRect(141 + 24, 0, 23, 20, Qt::cyan);
    return strip;
}

// A button exactly as large as one cell, so that a column of the frame is a column of the artwork.
// With id 3027 and user value 3, one report is the message {3027, 3, 3}.
struct ButtonFixture : ::testing::Test {
    Recorder parent;
    // The parent owns the button and deletes it. The parent has to be declared first, because this
    // initialiser already uses its address.
    CGDI_Button *button = new CGDI_Button(&parent, 3027);
    void SetUp() override
    {
        button->setGeometry(10, 10, 47, 20);
        button->SetImage(buttonStrip(), nullptr);
        button->SetTextStyle(16, QStringLiteral("Arial Bold"), 0x25, COLOUR_OFF, COLOUR_ON);
        button->SetWindowText(QStringLiteral("MMMM"));
        button->SetUserValue(3);
    }
};

TEST_F(ButtonFixture, FourCellStripOfWidth188Uses47PixelCells)
{
    // Without a caption every column of the middle row is plain cell colour. Were the cells cut 46
    // or 48 pixels wide, one of the two states would show a neighbouring cell's colour at an edge.
    button->SetWindowText(QString());
    button->SetState(BUTTON_OFF);
    for (int x = 0; x < 47; ++x)
        ASSERT_EQ(button->Frame().pixelColor(x, 10), OFF_CELL) << "column " << x;
    button->SetState(BUTTON_ON);
    for (int x = 0; x < 47; ++x)
        ASSERT_EQ(button->Frame().pixelColor(x, 10), ON_CELL) << "column " << x;
}

TEST_F(ButtonFixture, ClickTogglesOffAndOnAndPostsOneMessage)
{
    struct Case {
        int before, after;
        QColor cell;
        unsigned colour;
    };
    // A plain button reports its clicks like the others but has no second state: it keeps its
    // value, its cell and the off colour.
    for (const Case &c :
         {Case{BUTTON_OFF, BUTTON_ON, ON_CELL, COLOUR_ON}, Case{BUTTON_ON, BUTTON_OFF, OFF_CELL, COLOUR_OFF},
          Case{BUTTON_PLAIN, BUTTON_PLAIN, OFF_CELL, COLOUR_OFF}}) {
        SCOPED_TRACE(c.before);
        // Messages pile up over the cases, so each one starts from an empty record.
        parent.messages.clear();
        button->SetState(c.before);
        click(button, {23, 10});
        EXPECT_EQ(button->State(), c.after);
        EXPECT_EQ(parent.received(), (std::vector<Message>{{3027, 3, 3}}));
        const QImage &frame = button->Frame();
        // The corner is clear of the caption. It also lies in the half where the hover picture is
        // opaque, so finding the state's cell here shows that the click left no hover picture
        // behind.
        EXPECT_EQ(frame.pixelColor(1, 1), c.cell);
        EXPECT_TRUE(contains(frame, QColor::fromRgba(c.colour)));
        // The other state's text colour must be gone: a new state redraws the whole face and does
        // not paint over the old caption.
        EXPECT_FALSE(contains(frame, QColor::fromRgba(c.colour == COLOUR_ON ? COLOUR_OFF : COLOUR_ON)));
    }
}

TEST_F(ButtonFixture, PressInsideDragOutsideReleasePostsNothing)
{
    button->SetState(BUTTON_OFF);
    mouse(button, QEvent::MouseButtonPress, {23, 10}, Qt::LeftButton);
    // x = 80 is beyond the 47 pixel width. The button is let go out there, so the press is dropped
    // without a message and without a toggle.
    mouse(button, QEvent::MouseMove, {80, 10}, Qt::LeftButton);
    mouse(button, QEvent::MouseButtonRelease, {80, 10});
    EXPECT_TRUE(parent.received().empty());
    EXPECT_EQ(button->State(), BUTTON_OFF);
}

TEST_F(ButtonFixture, HoverLaysCell2OverAndDisabledLaysCell3OverAndIgnoresClicks)
{
    button->SetWindowText(QString());
    button->SetState(BUTTON_OFF);
    mouse(button, QEvent::MouseMove, {30, 10});
    EXPECT_TRUE(button->Hovering());
    EXPECT_EQ(button->Frame().pixelColor(5, 10), QColor(Qt::magenta));
    // y = 40 is below the 20 pixel height. Hover ends on a move to a place outside the button; no
    // leave event is needed.
    mouse(button, QEvent::MouseMove, {30, 40});
    EXPECT_FALSE(button->Hovering());
    EXPECT_EQ(button->Frame().pixelColor(5, 10), OFF_CELL);

    button->SetButtonEnabled(0);
    // Column 40 is in the right half, where the disabled picture is opaque; column 5 would still
    // show the off cell.
    EXPECT_EQ(button->Frame().pixelColor(40, 10), QColor(Qt::cyan));
    mouse(button, QEvent::MouseMove, {30, 10});
    EXPECT_FALSE(button->Hovering());
    click(button, {23, 10});
    EXPECT_TRUE(parent.received().empty());
    EXPECT_EQ(button->State(), BUTTON_OFF);

    // Clicks can be switched off separately from the button's enabled state. An enabled button
    // with clicks off stays just as silent.
    button->SetButtonEnabled(1);
    button->SetClickEnabled(0);
    click(button, {23, 10});
    EXPECT_TRUE(parent.received().empty());
}

// Owners lay out first and set the image after: the caption's box then is the scaled client
// rectangle, and the whole of it must answer, up to one pixel from the edges.
TEST_F(ButtonFixture, ButtonLaidOutSmallerAnswersOverItsWholeArea)
{
    // The parent is hidden, and Qt holds back the resize event of a hidden widget, so it is the
    // following SetImage that has to work from the new 39 x 17 size.
    button->resize(39, 17);
    button->SetImage(buttonStrip(), nullptr);
    click(button, {37.5, 15.5});
    click(button, {1.5, 1.5});
    EXPECT_EQ(parent.received().size(), 2u);
    // In a 39 x 17 button this point is in the last column and the last row, 38 and 16. The click
    // before it at 37.5, 15.5 was one pixel further in and did answer.
    click(button, {38.5, 16.5});
    EXPECT_EQ(parent.received().size(), 2u) << "the outermost pixel does not answer";
}

// ---------------------------------------------------------------------------------------------
// Composition, for every kind of control: the skin under the control's rectangle in top-level
// coordinates, light grey without a skin, and the frame copied to the same place.

TEST(Composition, ControlsShowTheSkinUnderThemAndRenderAtTheirTopLevelPlace)
{
    // Red carries the column and green the row, so a skin taken from a place even one pixel off
    // gives a different colour. The columns probed are far below 256, where red would start again
    // from zero.
    CMemDcClass skin(QRect(0, 0, 300, 200));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            skin.Image().setPixelColor(x, y, QColor(x % 256, y, 77));

    // Each factory makes the control inside the page so that it shows only the skin under it,
    // and returns its RenderTo.
    using Render = std::function<void(CMemDcClass &)>;
    using Factory = std::function<Render(QWidget *, const CMemDcClass *)>;
    // The returned functions hold bare pointers to controls that the page owns, so they may only
    // be called while the top-level window of that pass is alive.
    const std::vector<std::pair<const char *, Factory>> kinds = {
        {"button",
         [](QWidget *parent, const CMemDcClass *owner) -> Render {
             auto *b = new CGDI_Button(parent);
             b->setGeometry(10, 5, 47, 20);
             // All four cells are transparent, so whatever state is drawn, only the skin can be
             // seen.
             b->SetImage(cellStrip(47, 20, {QColor(), QColor(), QColor(), QColor()}), owner);
             return [b](CMemDcClass &t) { b->RenderTo(t); };
         }},
        {"fader",
         [](QWidget *parent, const CMemDcClass *owner) -> Render {
             auto *f = new CEQ_G_1(parent);
             f->setGeometry(10, 5, 40, 75);
             // The artwork is solid red on purpose: if SetShown(0) did not hide the track and
             // knob, red could show in place of the skin.
             f->SetImage(8, owner, cellStrip(80, 219, {Qt::red}));
             f->SetShown(0);
             return [f](CMemDcClass &t) { f->RenderTo(t); };
         }},
        {"list",
         [](QWidget *parent, const CMemDcClass *owner) -> Render {
             auto *c = new CVox_ComboBox(parent);
             c->setGeometry(10, 5, 70, 24);
             c->SetOwnerBackground(owner);
             c->SetImagesEnabled(1);
             c->SetFaceEnabled(0);
             return [c](CMemDcClass &t) { c->RenderTo(t); };
         }},
        {"label",
         [](QWidget *parent, const CMemDcClass *owner) -> Render {
             auto *l = new Cvox_CStatic(parent);
             l->setGeometry(10, 5, 60, 20);
             l->SetOwnerBackground(owner);
             l->SetText(QStringLiteral("text"));
             l->SetDrawContent(0);
             return [l](CMemDcClass &t) { l->RenderTo(t); };
         }},
    };
    for (const auto &[name, make] : kinds) {
        SCOPED_TRACE(name);
        for (const CMemDcClass *owner : std::vector<const CMemDcClass *>{&skin, nullptr}) {
            // Built anew for each pass, so no control is left from the pass before. Its children
            // go with it at the end of the pass.
            QWidget top;
            top.resize(300, 200);
            auto *page = new QWidget(&top);
            page->setGeometry(30, 20, 200, 150);
            const Render render = make(page, owner);
            // The control is at (10, 5) in a page at (30, 20), so its top left pixel is at (40,
            // 25) in the top-level window. Using the position in the page alone would read the
            // skin at (10, 5).
            const QColor expected = owner ? skin.Image().pixelColor(40, 25) : GREY;

            CMemDcClass target(QRect(0, 0, 300, 200));
            // Black occurs neither in the skin nor in the grey, so it marks the pixels that
            // RenderTo did not touch.
            target.Image().fill(Qt::black);
            render(target);
            EXPECT_EQ(target.Image().pixelColor(40, 25), expected);
            EXPECT_EQ(target.Image().pixelColor(45, 30), owner ? skin.Image().pixelColor(45, 30) : GREY);
            EXPECT_EQ(target.Image().pixelColor(39, 24), QColor(Qt::black)) << "nothing outside the control";
        }
    }
}

// The button keeps the skin it took until it is moved or resized; the label takes it afresh
// whenever its face is redrawn.
TEST(Composition, KeptSkinFollowsThePlaceFreshSkinFollowsEveryRedraw)
{
    CMemDcClass skin(QRect(0, 0, 300, 200));
    skin.Image().fill(Qt::darkBlue);
    QWidget top;
    top.resize(300, 200);
    auto *button = new CGDI_Button(&top);
    button->setGeometry(10, 10, 40, 20);
    // Transparent cells make the button's frame a direct view of the skin it has kept; with
    // drawing off, the label's frame is the same for the label.
    button->SetImage(cellStrip(40, 20, {QColor(), QColor(), QColor(), QColor()}), &skin);
    auto *label = new Cvox_CStatic(&top);
    label->setGeometry(60, 10, 40, 20);
    label->SetOwnerBackground(&skin);
    label->SetDrawContent(0);
    top.show(); // moves reach shown widgets at once
    ASSERT_EQ(button->Frame().pixelColor(5, 5), QColor(Qt::darkBlue));
    ASSERT_EQ(label->Frame().pixelColor(5, 5), QColor(Qt::darkBlue));

    skin.Image().fill(Qt::darkRed); // the owner's skin changes under both
    // Both calls force a redraw without moving anything, so the only difference left is when each
    // control last took its skin.
    button->SetState(BUTTON_ON);
    label->SetText(QStringLiteral("again"));
    EXPECT_EQ(button->Frame().pixelColor(5, 5), QColor(Qt::darkBlue));
    EXPECT_EQ(label->Frame().pixelColor(5, 5), QColor(Qt::darkRed));
    // A change of place by two pixels is enough for the button to fetch the skin again, and only
    // now does it see the new colour.
    button->move(12, 10);
    EXPECT_EQ(button->Frame().pixelColor(5, 5), QColor(Qt::darkRed));
}

// ---------------------------------------------------------------------------------------------
// Fader

// Style 8 on a 40 x 75 fader: minimum at y = 68, maximum at y = 7, centre line x = 20.
struct FaderFixture : ::testing::Test {
    // The range of 400 is spread over 61 pixels with the maximum on top, so position p stands at y
    // = 68 - (p + 200) * 61 / 400. Position 0 gives 37.5 and position 100 gives 22.25, the knob
    // places the tests below rely on.
    Recorder parent;
    CEQ_G_1 *fader = new CEQ_G_1(&parent, 11027);

    // First track red, second green, normal knob blue, focused knob yellow, where the style
    // looks for them.
    static QImage sprite(int style, bool vertical)
    {
        // The rectangles come from the style table itself, so the colours always lie where the
        // fader looks for them. The second track is to the right of the first for a vertical fader
        // and below it for a horizontal one.
        const FaderStyle &s = FADER_STYLES[style];
        QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        const QRect first(0, 0, s.trackWidth, s.trackHeight);
        p.fillRect(first, Qt::red);
        p.fillRect(vertical ? first.translated(s.trackWidth, 0) : first.translated(0, s.trackHeight), Qt::green);
        p.fillRect(
            QRect(QPoint(s.knobNormal.left, s.knobNormal.top), QSize(s.knobNormal.width(), s.knobNormal.height())),
            Qt::blue);
        p.fillRect(
            QRect(QPoint(s.knobFocused.left, s.knobFocused.top), QSize(s.knobFocused.width(), s.knobFocused.height())),
            Qt::yellow);
        return image;
    }
    void SetUp() override
    {
        fader->setGeometry(5, 5, 40, 75);
        fader->SetVertical(1);
        fader->SetImage(8, nullptr, sprite(8, true));
        fader->SetRange(-200, 200);
        fader->SetPosition(0);
        fader->SetUserValue(3);
    }
    // Returns the reported positions in order and checks on the way that each message carries the
    // fader's id and user value. The checks are EXPECT because googletest's ASSERT macros need a
    // function that returns void.
    std::vector<LPARAM> values()
    {
        std::vector<LPARAM> v;
        for (const Message &m : parent.received()) {
            EXPECT_EQ(m.message, 11027u);
            EXPECT_EQ(m.wParam, 3u);
            v.push_back(m.lParam);
        }
        return v;
    }
};

TEST_F(FaderFixture, SetValueTruncatesMultiplierTimesValueWithoutReporting)
{
    // The fixture sets no multiplier, so the values show the default of ten. The product is cut
    // towards zero: 2.04 gives 20.4 and then 20, and -0.05 gives -0.5 and then 0, where rounding
    // down would give -1.
    const std::pair<double, int> cases[] = {{-3.5, -35}, {2.04, 20}, {-0.05, 0}, {20, 200}, {-20.09, -200}};
    for (const auto &[x, expected] : cases) {
        fader->SetValue(x);
        EXPECT_EQ(fader->Position(), expected) << x;
    }
    EXPECT_TRUE(parent.received().empty());
}

// On a vertical fader the step goes away from the cursor: the maximum is at the top, yet a press
// above the knob lowers the value by one. A step is reported once, on the press; only a press that
// takes hold of the knob reports again on release.
TEST_F(FaderFixture, PressOnTheTrackStepsAwayFromTheKnob)
{
    struct Case {
        QPointF at;
        std::vector<LPARAM> reported;
    };
    const Case cases[] = {
        {{20, 20}, {-1}},   // above the knob (at y = 37.5) lowers the value
        {{20, 60}, {1}},    // below it raises it
        {{20, 74}, {1}},    // half a knob below the minimum still counts
        {{2, 20}, {}},      // off the centre line: nothing
        {{20, 37}, {0, 0}}, // on the knob: reported on the press and on the release
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at.y());
        parent.messages.clear();
        // Set after the record is cleared, so the exact lists below also prove that a position set
        // by the owner is not reported.
        fader->SetPosition(0);
        mouse(fader, QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        mouse(fader, QEvent::MouseButtonRelease, c.at);
        EXPECT_EQ(values(), c.reported);
        // The first press gives the fader the focus and none of the later ones takes it away, not
        // even the press beside the track that reports nothing.
        EXPECT_EQ(fader->Focused(), 1);
    }
}

// Here the step goes towards the cursor, unlike on the vertical fader: the minimum is on the left,
// and a press on the left lowers the value.
TEST_F(FaderFixture, HorizontalPressLeftOfTheKnobLowersRightRaises)
{
    fader->SetVertical(0);
    fader->setGeometry(5, 5, 132, 17);
    fader->SetImage(9, nullptr, sprite(9, false));
    fader->SetRange(-60, 0);
    for (const auto &[x, expected] : {std::pair{40.0, -31}, std::pair{100.0, -29}}) {
        fader->SetPosition(-30); // knob at x = 27 + 30 * 78 / 60 = 66
        click(fader, {x, 8});
        EXPECT_EQ(fader->Position(), expected) << x;
    }
}

// The "−" and "+" drawn beyond the ends of a horizontal track (centred 11.5 and 120.5 track
// pixels from the left in the artwork) step the value by one, like the track beside the knob;
// at the end of the range the step is clamped and still reported.
TEST_F(FaderFixture, HorizontalMinusAndPlusStepByOne)
{
    fader->SetVertical(0);
    fader->setGeometry(5, 5, 132, 17);
    fader->SetImage(9, nullptr, sprite(9, false));
    fader->SetRange(-60, 0);
    // The positions 1 and 131 are almost at the edges of the 132 pixel width, so the signs answer
    // out to the ends of the control and not only on their centres.
    const struct {
        double x;
        int start;
        LPARAM reported;
    } cases[] = {{11.5, -30, -31}, {120.5, -30, -29}, {1, -30, -31}, {131, -30, -29}, {11.5, -60, -60}, {120.5, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " from " << c.start);
        parent.messages.clear();
        fader->SetPosition(c.start);
        click(fader, {c.x, 8});
        // One message per click: the press reports the step and the release adds nothing, even
        // when the clamped value is the one the fader already had.
        EXPECT_EQ(values(), std::vector<LPARAM>{c.reported});
        EXPECT_EQ(fader->Position(), c.reported);
    }
}

TEST_F(FaderFixture, DraggingFollowsTheCursorAndClampsAtTheEnds)
{
    // This is the knob's exact place, so the press reports the value unchanged: (37.5 - 68) * 400
    // / -61 - 200 = 0.
    mouse(fader, QEvent::MouseButtonPress, {20, 37.5}, Qt::LeftButton);
    EXPECT_EQ(fader->Dragging(), 1);
    mouse(fader, QEvent::MouseMove, {20, 20}, Qt::LeftButton);  // trunc((20 - 68) * 400 / -61 - 200) = 114
    mouse(fader, QEvent::MouseMove, {20, -50}, Qt::LeftButton); // past the maximum
    mouse(fader, QEvent::MouseMove, {20, 500}, Qt::LeftButton); // past the minimum
    mouse(fader, QEvent::MouseButtonRelease, {20, 500});
    // One report for the press, one for each of the three moves and one for the release, which
    // repeats the last value. Moves outside the widget still count and give the end of the range,
    // not a value beyond it.
    EXPECT_EQ(values(), (std::vector<LPARAM>{0, 114, 200, -200, -200}));
    EXPECT_EQ(fader->Dragging(), 0);
    EXPECT_EQ(fader->Position(), -200);
}

TEST_F(FaderFixture, WheelAndArrowKeysStepAndReportClamped)
{
    struct Case {
        int start;
        std::function<void()> input;
        LPARAM reported;
    };
    // The step is added first and clamped afterwards: 195 + 10 = 205 becomes 200, and 250 - 1 =
    // 249 becomes 200 as well. A step that changes nothing at the end of the range is still
    // reported.
    const Case cases[] = {
        {0, [&] { wheel(fader, 120); }, 1},
        {0, [&] { wheel(fader, -120); }, -1},
        {0, [&] { key(fader, Qt::Key_Up); }, 1},
        {0, [&] { key(fader, Qt::Key_Down); }, -1},
        {200, [&] { key(fader, Qt::Key_Up); }, 200},
        {250, [&] { wheel(fader, -120); }, 200}, // set outside the range by the owner
        // The page step: Ctrl+wheel and Page Up/Down.
        {0, [&] { wheel(fader, 120, Qt::ControlModifier); }, 10},
        {0, [&] { wheel(fader, -120, Qt::ControlModifier); }, -10},
        {0, [&] { key(fader, Qt::Key_PageUp); }, 10},
        {0, [&] { key(fader, Qt::Key_PageDown); }, -10},
        {195, [&] { key(fader, Qt::Key_PageUp); }, 200},
    };
    // With a page step set, the plain wheel and the arrow keys must go on stepping by one; the
    // first cases check that.
    fader->SetPageStep(10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        parent.messages.clear();
        fader->SetPosition(c.start);
        c.input();
        EXPECT_EQ(values(), std::vector<LPARAM>{c.reported});
        EXPECT_EQ(fader->Position(), c.reported);
    }

    // Without a page step Ctrl+wheel is a plain step.
    parent.messages.clear();
    fader->SetPageStep(0);
    fader->SetPosition(0);
    wheel(fader, 120, Qt::ControlModifier);
    EXPECT_EQ(values(), std::vector<LPARAM>{1});
}

// The knob's place divides the two tracks: the first shows above the knob or to its left, the
// second below it or to its right.
TEST_F(FaderFixture, TrackSplitsAtTheKnob)
{
    struct Case {
        int vertical, style, width, height, minimum, maximum, value;
        QPoint first, second, knob; // a pixel of each part
    };
    const Case cases[] = {
        {1, 8, 40, 75, -200, 200, 0, {20, 10}, {20, 65}, {20, 37}},  // knob at y = 37.5
        {1, 8, 40, 75, -200, 200, 100, {20, 5}, {20, 40}, {20, 22}}, // knob at y = 22.25
        {1, 8, 40, 75, -200, 200, 999, {-1, -1}, {20, 30}, {20, 7}}, // shown at the maximum
        {0, 9, 132, 17, -60, 0, -30, {30, 8}, {100, 8}, {66, 8}},    // knob at x = 66
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        fader->SetVertical(c.vertical);
        fader->resize(c.width, c.height);
        fader->SetImage(c.style, nullptr, sprite(c.style, c.vertical));
        fader->SetRange(c.minimum, c.maximum);
        fader->SetPosition(c.value);
        // The case before left the fader focused, which would make the knob yellow at the first
        // check.
        fader->SetFocused(0);
        // At the maximum the knob is at the top end and no pixel of the first track is probed; the
        // negative point marks that.
        if (c.first.x() >= 0) {
            EXPECT_EQ(fader->Frame().pixelColor(c.first), QColor(Qt::red));
        }
        EXPECT_EQ(fader->Frame().pixelColor(c.second), QColor(Qt::green));
        EXPECT_EQ(fader->Frame().pixelColor(c.knob), QColor(Qt::blue));
        fader->SetFocused(1);
        EXPECT_EQ(fader->Frame().pixelColor(c.knob), QColor(Qt::yellow));
        fader->SetShown(0);
        // A hidden fader draws neither track nor knob, and without an owner's skin the plain grey
        // remains.
        EXPECT_EQ(fader->Frame().pixelColor(c.knob), GREY);
        // All cases share the one fader, so it has to be shown again for the next.
        fader->SetShown(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Drop-down list

struct ListFixture : ::testing::Test {
    // With id 16124 and user value 7, one report is the message {16124, 7, 7}.
    Recorder parent;
    CVox_ComboBox *list = new CVox_ComboBox(&parent, 16124);
    void SetUp() override
    {
        list->setGeometry(10, 10, 70, 24);
        // Two cells of the list's own size: the first is the normal face, the second the face with
        // the focus.
        list->SetFaceImage(cellStrip(70, 24, {QColor(40, 40, 40), QColor(20, 60, 140)}));
        list->SetStyleIndex(3);
        list->SetImagesEnabled(1);
        list->SetFaceTextColour(qRgb(255, 255, 255));
        list->SetUserValue(7);
        // Adding items to an empty QComboBox makes the first one current by itself. That must not
        // be reported: the first test below expects no message before the user acts.
        list->addItems({QStringLiteral("Butter"), QStringLiteral("Bessel"), QStringLiteral("Link")});
    }
};

TEST_F(ListFixture, OwnerChoicesAreSilentUserChoicesPostTheUserValueTwice)
{
    list->SelectIndex(2);
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(parent.received().empty());

    list->SelectIndex(0);
    key(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->CurrentIndex(), 1);
    // Both parameters carry the user value and neither carries the index, so an owner that gets
    // the message has to ask the list for its choice.
    EXPECT_EQ(parent.received(), (std::vector<Message>{{16124, 7, 7}}));
}

TEST_F(ListFixture, WheelTurnsTheListOnlyWhileItHasTheKeyboardFocus)
{
    // Qt gives the keyboard focus only inside an active window, so the window has to be shown and
    // made active before hasFocus() can become true.
    parent.show();
    parent.activateWindow();
    QApplication::setActiveWindow(&parent);
    list->clearFocus(); // activation hands the focus to the first control
    list->SelectIndex(0);
    // Builds its own event instead of calling wheel(), because the test needs to know whether the
    // list accepted it. A negative delta turns towards the next item.
    auto turn = [&] {
        const QPointF pos(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent event(pos, list->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &event);
        return event.isAccepted();
    };

    ASSERT_FALSE(list->hasFocus());
    EXPECT_FALSE(turn()) << "a scroll over an unfocused list goes on to the page";
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(parent.received().empty());

    list->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(list->hasFocus());
    turn();
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(parent.received(), (std::vector<Message>{{16124, 7, 7}}));

    parent.messages.clear();
    // A disabled list neither turns nor accepts the event, so the scroll is left to the page here
    // too.
    list->SetComboEnabled(0);
    EXPECT_FALSE(turn());
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(parent.received().empty());
}

TEST_F(ListFixture, FaceShowsTheItemAndTheFocusedCell)
{
    list->SelectIndex(0);
    // A copy and not a reference, so the picture of the first item is still there for comparison
    // after later redraws.
    const QImage first = list->Frame();
    list->SelectIndex(1);
    EXPECT_NE(list->Frame(), first) << "the item's text is on the face";
    list->SelectIndex(5); // beyond the last of three items
    EXPECT_EQ(list->Frame(), first);
    // The choice before was 1, so an index beyond the end selects the first item; it does not
    // leave the old choice standing.
    EXPECT_EQ(list->currentIndex(), 0);

    EXPECT_EQ(list->Frame().pixelColor(1, 1), QColor(40, 40, 40));
    focusIn(list);
    EXPECT_EQ(list->Frame().pixelColor(1, 1), QColor(20, 60, 140));
}

// ---------------------------------------------------------------------------------------------
// Label

TEST(Label, FillsOnlyWhenTheFillColourHasAlpha)
{
    QWidget top;
    auto *label = new Cvox_CStatic(&top);
    label->setGeometry(0, 0, 40, 20);
    for (const auto &[colour, filled] : {std::pair{0x00FF0000u, false}, std::pair{0x0000FF00u, false},
                                         std::pair{0x01FF0000u, true}, std::pair{0xFFFF0000u, true}}) {
        // The alpha byte alone decides: 0x00FF0000 has a full red but paints nothing, while an
        // alpha of 1 already counts as a fill. The check is for any difference from the grey, so
        // even the faintest tint is seen.
        label->SetFillColour(colour);
        EXPECT_EQ(label->Frame().pixelColor(20, 10) != GREY, filled) << std::hex << colour;
    }
}

// Columns with ink of the label's text colour (pure black on light grey).
std::pair<int, int> inkColumns(const QImage &frame)
{
    // Stays at -1, -1 when no column holds ink, which fails the lower bounds of the tests that use
    // it.
    int first = -1, last = -1;
    for (int x = 0; x < frame.width(); ++x)
        for (int y = 0; y < frame.height(); ++y)
            if (frame.pixelColor(x, y).red() < 128) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel is enough for a column. The limit of 128 leaves out faint
                // antialiased edges, so the result follows the strokes themselves.
                break;
            }
    return {first, last};
}

TEST(Label, FormatBitsPlaceTheTextAndTooWideTextOverflowsBothEdges)
{
    QWidget top;
    auto *label = new Cvox_CStatic(&top);
    label->setGeometry(0, 0, 100, 24);
    // Ranges and not exact columns, because the width of the glyphs depends on the font installed
    // for the name.
    struct Case {
        int format;
        const char *text;
        int firstMin, firstMax, lastMin, lastMax;
    };
    // These formats share the single-line bit 0x20, so the long caption is not wrapped. Centred in
    // a box narrower than itself, it runs out on both sides, and ink reaches columns 0 and 99.
    const Case cases[] = {
        {0x24, "Gain", 0, 3, 20, 45},                  // left
        {0x26, "Gain", 55, 80, 94, 98},                // right, in the box (0, 0, 99, 23)
        {0x25, "Gain", 28, 38, 60, 70},                // centred
        {0x25, "Front-Left Front-Left", 0, 0, 99, 99}, // too wide: cut at both edges
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        label->SetTextStyle(16, QStringLiteral("Arial"), c.format, 0xFF000000);
        label->SetText(QString::fromLatin1(c.text));
        const auto [first, last] = inkColumns(label->Frame());
        EXPECT_GE(first, c.firstMin);
        EXPECT_LE(first, c.firstMax);
        EXPECT_GE(last, c.lastMin);
        EXPECT_LE(last, c.lastMax);
    }
}

// The kept layout must draw and measure what QPainter does, pixel for pixel, also when one block
// is used for one text after another (as a label whose text, font, size or format changes).
TEST(Label, KeptTextLayoutDrawsAndMeasuresAsThePainterDoes)
{
    // Chosen for what a layout can get wrong: text wider than a box, Chinese glyphs, spaces at the
    // end and at the start, and a caption that takes several lines.
    const char *const texts[] = {"Gain",      "Front-Left Front-Left",
                                 "低音 增益", "Gain  ",
                                 "  lead",    "A longer caption that wraps across several lines"};
    const std::pair<const char *, int> fonts[] = {{"Arial", 16}, {"微软雅黑", 13}, {"宋体", 15}, {"Arial Bold", 12}};
    // Win32 DrawText bits: 0x01 centre, 0x02 right, 0x04 middle, 0x08 bottom, 0x20 single line. So
    // 0x2A is right, bottom and single line, and the values without 0x20 may wrap.
    const int formats[] = {0x00, 0x01, 0x02, 0x05, 0x06, 0x08, 0x09, 0x24, 0x25, 0x26, 0x2A};
    // The second box starts at fractions of a pixel, which shows any rounding of the position; the
    // third is too small for most of the texts, so they overflow it.
    const QRectF boxes[] = {QRectF(0, 0, 99, 23), QRectF(3.5, 2.25, 40, 30), QRectF(0, 0, 20, 10)};
    const auto picture = [](const QFont &font, const std::function<void(QPainter &)> &draw) {
        QImage image(130, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(GREY);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Moves the boxes away from the image's edge, so text that overflows to the left or
        // upwards is still in the picture and is compared too.
        painter.translate(10, 20);
        painter.setFont(font);
        painter.setPen(QColor(20, 30, 200));
        draw(painter);
        return image;
    };
    // One block serves all 1584 combinations (2 rounds, 4 fonts, 6 texts, 11 formats, 3 boxes), so
    // a layout kept under too few conditions would be drawn for the wrong one.
    skin::TextBlock block; // measures and draws, as a label does
    int compared = 0;
    for (int round = 0; round < 2; ++round) // the second round finds every layout made before
        for (const auto &[face, size] : fonts)
            for (const char *text8 : texts)
                for (const int format : formats)
                    for (const QRectF &box : boxes) {
                        const QString text = QString::fromUtf8(text8);
                        const QFont font = consoleFont(QString::fromUtf8(face), size);
                        const int flags = skin::textFlags(format);
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4,%5")
                                         .arg(face, text)
                                         .arg(format)
                                         .arg(box.x())
                                         .arg(box.width())
                                         .toStdString());
                        const QImage expected =
                            picture(font, [&](QPainter &p) { skin::drawTextTwice(p, box, flags, text); });
                        const QImage drawn = picture(font, [&](QPainter &p) { block.DrawTwice(p, box, flags, text); });
                        ASSERT_EQ(drawn, expected);
                        // Two empty pictures would be equal as well, so the comparison above
                        // proves something only if there is text in them.
                        ASSERT_NE(drawn, picture(font, [](QPainter &) {})) << "nothing drawn";
                        // The metrics take only the resolution from this device, so a single pixel
                        // is enough. Both measurements must use the same device to be comparable.
                        QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
                        ASSERT_EQ(block.BoundingRect(font, &device, box, flags, text),
                                  QFontMetricsF(font, &device).boundingRect(box, flags, text));
                        ++compared;
                    }
    EXPECT_GT(compared, 0);
}

// A label keeps its text's layout between frames: a new text, size or style shows at once.
TEST(Label, NewTextSizeAndStyleRedrawTheText)
{
    QWidget top;
    // The reference is a label that has never held another text, size or style, so nothing kept
    // from before can be in it. The frame is copied out before the label is deleted.
    const auto frameOf = [&top](const QString &text, int size, int format, QSize box) {
        auto *fresh = new Cvox_CStatic(&top);
        fresh->setGeometry(QRect(QPoint(0, 0), box));
        fresh->SetTextStyle(size, QStringLiteral("Arial"), format, 0xFF000000);
        fresh->SetText(text);
        QImage frame = fresh->Frame();
        delete fresh;
        return frame;
    };
    auto *label = new Cvox_CStatic(&top);
    label->setGeometry(0, 0, 100, 40);
    label->SetTextStyle(16, QStringLiteral("Arial"), 0x05, 0xFF000000);
    label->SetText(QStringLiteral("Gain"));
    // Starts from a label that agrees with its reference. From here each step changes one thing,
    // first the text, then the size, then the format, so a failure names the change that was
    // missed.
    ASSERT_EQ(label->Frame(), frameOf(QStringLiteral("Gain"), 16, 0x05, QSize(100, 40)));
    label->SetText(QStringLiteral("Level"));
    EXPECT_EQ(label->Frame(), frameOf(QStringLiteral("Level"), 16, 0x05, QSize(100, 40)));
    label->SetTextStyle(20, QStringLiteral("Arial"), 0x05, 0xFF000000);
    EXPECT_EQ(label->Frame(), frameOf(QStringLiteral("Level"), 20, 0x05, QSize(100, 40)));
    label->SetTextStyle(20, QStringLiteral("Arial"), 0x06, 0xFF000000);
    EXPECT_EQ(label->Frame(), frameOf(QStringLiteral("Level"), 20, 0x06, QSize(100, 40)));
    label->SetText(QStringLiteral("Front-Left Front-Left"));
    label->SetTextStyle(14, QStringLiteral("Arial"), 0x05, 0xFF000000);
    // The window is never shown, so Qt holds the resize event back; the frame has to follow the
    // new size all the same. Format 0x05 lacks the single-line bit, so the narrower width also
    // changes the line breaks.
    label->resize(60, 50); // wraps at the new width
    EXPECT_EQ(label->Frame(), frameOf(QStringLiteral("Front-Left Front-Left"), 14, 0x05, QSize(60, 50)));
}

// ---------------------------------------------------------------------------------------------
// Fonts and artwork

TEST(Fonts, NamedFacesResolveToInstalledFamiliesThatCanDrawThem)
{
    // The flag says whether the face has to be able to draw Chinese.
    const std::pair<const char *, bool> faces[] = {
        {"微软雅黑", true}, {"黑体", true}, {"宋体", true}, {"Arial Bold", false}, {"Times New Roman", false}};
    for (const auto &[name, cjk] : faces) {
        const QString face = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        const QFont font = consoleFont(face, 14.4);
        EXPECT_EQ(font.pixelSize(), 14);
        // QFontInfo names the family that Qt really uses, not the one that was asked for. It has
        // to be one of the listed substitutes, otherwise Qt has fallen back to a font of its own
        // choice.
        EXPECT_TRUE(fontFamiliesFor(face).contains(QFontInfo(font).family())) << qPrintable(QFontInfo(font).family());
        if (cjk) {
            EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'微'));
        }
    }
    // The weight comes from the name alone here; no style flag is passed.
    EXPECT_TRUE(consoleFont(QStringLiteral("Arial Bold"), 14).bold());
    EXPECT_FALSE(consoleFont(QStringLiteral("Arial"), 14).bold());
    EXPECT_TRUE(consoleFont(QStringLiteral("Arial"), 14, FontBold | FontItalic).italic());
}

TEST(Artwork, EveryPictureHasItsSize)
{
    const struct {
        int id, width, height;
    } pictures[] = {
        {131, 1229, 683}, {133, 541, 161}, {134, 541, 161}, {135, 188, 20},  {136, 112, 20}, {137, 112, 20},
        {139, 264, 24},   {140, 140, 24},  {142, 168, 23},  {143, 168, 23},  {144, 181, 34}, {146, 36, 212},
        {147, 152, 23},   {148, 56, 14},   {149, 328, 25},  {150, 140, 15},  {151, 64, 16},  {152, 292, 64},
        {153, 292, 64},   {154, 44, 288},  {164, 80, 219},  {168, 804, 262}, {169, 340, 33}, {170, 344, 27},
        {171, 84, 21},    {173, 244, 20},  {174, 132, 23},  {175, 92, 33},   {176, 92, 33},  {177, 132, 23},
        {178, 276, 23},
    };
    for (const auto &p : pictures) {
        QImage image;
        // ASSERT and not EXPECT, since the size of a picture that did not load says nothing. The
        // same holds for the loads in the tests below.
        ASSERT_TRUE(LoadPngResource(p.id, image)) << p.id;
        EXPECT_EQ(image.size(), QSize(p.width, p.height)) << p.id;
    }
    QImage icon;
    ASSERT_TRUE(LoadPngResource(ART_APP_ICON, icon));
    // The icon has no fixed size in the table above; it only has to be square and at least 64
    // pixels wide.
    EXPECT_EQ(icon.width(), icon.height());
    EXPECT_GE(icon.width(), 64);
}

// Every picture is drawn a second time at twice its size, and nothing else lies among them.
TEST(Artwork, EveryPictureHasItsPartnerAtTwiceTheSize)
{
    for (const ArtworkId id : ARTWORK_IDS) {
        QImage design;
        ASSERT_TRUE(LoadPngResource(id, design)) << id;
        const QImage twice(PngResourcePath(id, 2));
        // A QImage built from a path that cannot be read is null and raises no error, so this has
        // to be asked before the sizes are compared.
        ASSERT_FALSE(twice.isNull()) << id << "@2x";
        // size() counts real pixels whatever the image's device pixel ratio is, so the factor of
        // two shows here.
        EXPECT_EQ(twice.size(), design.size() * 2) << id;
    }
    QStringList expected;
    for (const ArtworkId id : ARTWORK_IDS)
        expected << QStringLiteral("%1.png").arg(id) << QStringLiteral("%1@2x.png").arg(id);
    QStringList found = QDir(QStringLiteral(":/png")).entryList(QDir::Files);
    // Both lists are sorted because the id table and the directory need not have the same order.
    // The comparison then fails for a picture without an id as well as for an id without its
    // picture.
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
}

// Ratios up to 1 take the design-size pictures; every larger one, fractional ones included,
// the pictures drawn at twice the size, measured in design pixels.
TEST(Artwork, TheRatioChoosesThePictureSize)
{
    const struct {
        qreal ratio;
        qreal pictureRatio;
    } cases[] = {{1.0, 1.0}, {1.25, 2.0}, {1.5, 2.0}, {2.0, 2.0}, {3.0, 2.0}};
    for (const auto &c : cases) {
        const QImage picture = ArtworkImage(ART_MODE_BUTTON, c.ratio);
        EXPECT_EQ(picture.devicePixelRatio(), c.pictureRatio) << c.ratio;
        // At a ratio of 1.25 the picture is 168 x 42 pixels with a device pixel ratio of 2, which
        // is again 84 x 21 in design pixels. Callers can therefore lay out with the same numbers
        // at every ratio.
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(84, 21)) << c.ratio;
    }
    // An unknown id gives a null image, which the caller can test for.
    EXPECT_TRUE(ArtworkImage(99999, 2.0).isNull());
}

TEST(Artwork, FaderSpritesHoldTheirKnobsWhereTheStylesLookForThem)
{
    for (const auto &[png, style] :
         {std::pair{ART_LEVEL_FADER, FADER_STYLE_LEVEL}, std::pair{ART_DELAY_FADER, FADER_STYLE_DELAY},
          std::pair{ART_EQUALISER_FADER, FADER_STYLE_EQUALISER}}) {
        QImage sprite;
        ASSERT_TRUE(LoadPngResource(png, sprite));
        const FaderStyle &s = FADER_STYLES[style];
        for (const FaderKnobRect &k : {s.knobNormal, s.knobFocused}) {
            // The middle of a knob has to be fully opaque. A rectangle in the style table that
            // pointed beside the knob would be likely to meet transparent pixels here.
            const QColor centre = sprite.pixelColor((k.left + k.right) / 2, (k.top + k.bottom) / 2);
            EXPECT_EQ(centre.alpha(), 255) << png << " knob at " << k.left << "," << k.top;
        }
        // Compares the two cut-out pictures as a whole, so swapping or repeating one rectangle for
        // both states would be noticed.
        EXPECT_NE(sprite.copy(s.knobNormal.left, s.knobNormal.top, s.knobNormal.width(), s.knobNormal.height()),
                  sprite.copy(s.knobFocused.left, s.knobFocused.top, s.knobFocused.width(), s.knobFocused.height()))
            << png << ": the focused knob looks different";
    }
}

TEST(Artwork, ProgressPicturesDifferOnlyInTheBarFrom27To516)
{
    QImage empty, full;
    ASSERT_TRUE(LoadPngResource(ART_PROGRESS_EMPTY, empty));
    ASSERT_TRUE(LoadPngResource(ART_PROGRESS_FULL, full));
    // The bounds start turned inside out, so if the pictures were the same, left would stay 541
    // and right -1, and the checks below would fail.
    int left = 541, right = -1, top = 161, bottom = -1;
    for (int y = 0; y < 161; ++y)
        for (int x = 0; x < 541; ++x)
            if (empty.pixel(x, y) != full.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 27);
    // The last differing column is included in right, so the bar takes up columns 27 to 515, 489
    // in all, and ends before 516.
    EXPECT_EQ(right, 515);
    EXPECT_LT(bottom, 90) << "the text area below y = 90 is the same in both";
    // The difference has to span at least two rows, so a single stray line of pixels does not pass
    // for the bar.
    EXPECT_LT(top, bottom);
}

} // namespace
