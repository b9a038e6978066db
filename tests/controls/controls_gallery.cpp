// Renders every skinned control in each of its states onto one picture, at scale 1.0 and at
// 0.83, and the main window's skin with the controls at their places, so that the look can be
// reviewed at once:
//
//   controls-gallery <sheet.png> [<window.png>]
//
// Value boxes and the response graph belong to other controls; the window picture shows plain
// stand-ins at their places so that the skin around them can be judged.
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CVox_ComboBox.h"
#include "controls/Cvox_CStatic.h"
#include "controls/Fonts.h"
#include "platform/CMemDcClass.h"
#include "platform/Resources.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Skinned controls are set up on a Board, posed in fixed states, and painted into one off-screen
// image that main saves as a PNG. Each helper of Board creates a control or a plain paint step and
// appends it to a list, and compose later draws the background and runs that list in order. The
// sheet is laid out in unscaled units that Board::at converts, while the window picture uses pixel
// rectangles directly at scale 1.0. Scale and background have to be ready before the first control
// is added, because the helpers read the scale and hand out the background's address.
constexpr unsigned TEXT_LIGHT = 0xFFE6EAEE;   // captions on dark faces
constexpr unsigned TEXT_ON = 0xFFFFFFFF;      // captions on the blue "on" face
constexpr unsigned LABEL_COLOUR = 0xC8FAFAFA; // labels on the skin
constexpr int CENTRED = 0x25;                 // centre, centre vertically, single line
constexpr int LEFT_ALIGNED = 0x24;            // left, centre vertically, single line

// A top-level window that owns the controls and a composed picture over a background.
struct Board {
    // Member order matters. Members are destroyed from last to first, so the controls go while
    // their parent window and the background they point to still exist. With the window declared
    // after the controls, it would delete its child widgets first and the unique_ptrs would delete
    // them again.
    MessageWindow window;
    CMemDcClass background;
    std::vector<std::unique_ptr<QWidget>> controls;
    // Paint steps in drawing order: whatever is added later lies on top. The steps hold raw
    // pointers into this Board, so a Board has to stay where it is once something has been added.
    std::vector<std::function<void(CMemDcClass &)>> renders;
    double scale = 1.0;

    // Position and size are rounded separately, each to the nearest pixel. At 0.83 a 66 x 24
    // button becomes 54.78 x 19.92 and so 55 x 20.
    QRect at(double x, double y, double w, double h) const
    {
        return QRect(int(std::lround(x * scale)), int(std::lround(y * scale)), int(std::lround(w * scale)),
                     int(std::lround(h * scale)));
    }

    template <class T>
    T *add(const QRect &r)
    {
        // The window is the Qt parent, yet the unique_ptr in controls is the owner that deletes
        // the widget. The returned pointer is borrowed and stays valid as long as the Board.
        auto control = std::make_unique<T>(&window);
        T *raw = control.get();
        raw->setGeometry(r);
        controls.push_back(std::move(control));
        renders.push_back([raw](CMemDcClass &target) { raw->RenderTo(target); });
        return raw;
    }

    // r arrives already scaled, whereas size is in unscaled units and is multiplied here. A size
    // of 14.5 at 0.83 is passed on as about 12.04, without rounding.
    CGDI_Button *button(const QRect &r, int png, const QString &text, double size, int state)
    {
        auto *b = add<CGDI_Button>(r);
        b->SetImage(png, &background);
        b->SetTextStyle(float(size * scale), QStringLiteral("微软雅黑"), CENTRED, TEXT_LIGHT, TEXT_ON);
        b->SetWindowText(text);
        b->SetState(state);
        return b;
    }

    // The range goes in before the value. Callers pass a value from minimum to maximum, both ends
    // included.
    CEQ_G_1 *fader(const QRect &r, int style, int png, int minimum, int maximum, int value, bool vertical)
    {
        auto *f = add<CEQ_G_1>(r);
        f->SetVertical(vertical ? 1 : 0);
        f->SetImage(style, &background, png);
        f->SetRange(minimum, maximum);
        f->SetPosition(value);
        return f;
    }

    Cvox_CStatic *label(const QRect &r, const QString &text, double size, int format = LEFT_ALIGNED,
                        unsigned colour = LABEL_COLOUR, const QString &face = QStringLiteral("微软雅黑"))
    {
        auto *l = add<Cvox_CStatic>(r);
        l->SetOwnerBackground(&background);
        // Unlike button, a label takes a whole-number text height, so 16 at 0.83 is 13.28 and
        // becomes 13.
        l->SetTextStyle(int(std::lround(size * scale)), face, format, colour);
        l->SetText(text);
        return l;
    }

    CVox_ComboBox *combo(const QRect &r, const QStringList &items, int index, int fontHeight)
    {
        auto *c = add<CVox_ComboBox>(r);
        c->SetFaceImage(140);
        c->SetOwnerBackground(&background);
        c->SetStyleIndex(3);
        c->SetFaceTextColour(0xE6EAEE);
        c->SetFontFace(QStringLiteral("微软雅黑"), fontHeight);
        c->SetImagesEnabled(1);
        // The items go in before the index, so that SelectIndex has a list to choose from.
        c->addItems(items);
        c->SelectIndex(index);
        return c;
    }

    // A stand-in for a value box: its fill and its text.
    void valueBox(const QRect &r, QRgb fill, QRgb text, const QString &value, double size)
    {
        // Everything but the scale is copied into the step, so the caller's rectangle and text may
        // be gone by the time compose runs it. The scale is read through this at that later
        // moment.
        renders.push_back([=, this](CMemDcClass &target) {
            QPainter p(&target.Image());
            p.fillRect(r, QColor::fromRgb(fill));
            p.setFont(consoleFont(QStringLiteral("黑体"), size * scale));
            p.setPen(QColor::fromRgb(text));
            p.drawText(r, Qt::AlignCenter, value);
        });
    }

    CMemDcClass compose()
    {
        // The background goes down first and the steps paint over it. Nothing in the Board is used
        // up, and the result is a new picture that the caller owns.
        CMemDcClass target;
        target.Draw(background, 0, 0, background.Image().width(), background.Image().height());
        for (auto &render : renders)
            render(target);
        return target;
    }
};

void hover(CGDI_Button *b)
{
    // The middle of the button is inside it at either scale; for a 66 x 24 button it is (33, 12).
    const QPointF centre(b->width() / 2.0, b->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, centre, b->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, without an event loop, so the button has handled the move before
    // compose paints it. It also leaves ownership of the event here, which is why a local object
    // will do.
    QCoreApplication::sendEvent(b, &move);
}

void focus(QWidget *w)
{
    // The window is never shown, so no control gains focus by itself; the event is delivered
    // directly to put the widget into that state.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w, &in);
}

// ---------------------------------------------------------------------------------------------
// The sheet: one row per kind of control, one column per state.

struct ButtonKind {
    int png;
    int width, height;
    const char *off, *on;
    double size;
};

// Returns the height used, in unscaled pixels.
double drawSheet(Board &board, QImage &captions, double s)
{
    // This painter stays open on captions for the whole function and ends on return, before sheet
    // draws captions onto the composed picture. Only the captions' positions follow the scale;
    // their 11-unit font stays the same so that they remain readable on the small sheet.
    QPainter p(&captions);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(consoleFont(QStringLiteral("Arial"), 11));
    p.setPen(QColor(0x8a, 0x94, 0x9f));
    const auto caption = [&](double x, double y, const QString &text) {
        // y names the bottom edge of the text: the box is 14 pixels high and ends at y * s, and
        // the text sits at its bottom.
        p.drawText(QRectF(x * s, y * s - 14, 400, 14), Qt::AlignLeft | Qt::AlignBottom, text);
    };

    const char *states[] = {"off", "on", "hover", "disabled"};
    for (int i = 0; i < 4; ++i)
        caption(150 + 100 * i, 30, QString::fromLatin1(states[i]));

    // Each row gives the image number, the unscaled width and height, the texts for off and on,
    // and the text size.
    const ButtonKind kinds[] = {
        {139, 66, 24, "Search..", "Successful", 14.5},
        {170, 86, 27, "Save", "Call", 15},
        {173, 61, 20, "Option", "Option", 15},
        {149, 82, 25, "GEQ Mode", "PEQ Mode", 14},
        {178, 69, 23, "Front", "Front", 14},
        {142, 42, 23, "0'", "180'", 12},
        {171, 21, 21, "1", "2", 15},
        {143, 42, 23, "", "", 12},
        {148, 14, 14, "", "", 12},
        {151, 16, 16, "", "", 12},
        {175, 23, 33, "", "", 12},
        {176, 23, 33, "", "", 12},
        {177, 33, 23, "", "", 12},
        {135, 47, 20, "", "", 12},
        {136, 28, 20, "", "", 12},
        {137, 28, 20, "", "", 12},
    };
    double y = 40;
    for (const ButtonKind &k : kinds) {
        // Adding 7, half the caption's height, centres it on the row at scale 1.0. For the first
        // row, 24 high at y = 40, the text box runs from 45 to 59 around the middle at 52.
        caption(20, y + k.height / 2.0 + 7, QStringLiteral("button %1").arg(k.png));
        for (int i = 0; i < 4; ++i) {
            // Only column 1 takes the on text and the on state. Hover and disabled start from off
            // and are changed afterwards.
            auto *b = board.button(board.at(150 + 100 * i, y, k.width, k.height), k.png,
                                   QString::fromUtf8(i == 1 ? k.on : k.off), k.size, i == 1 ? BUTTON_ON : BUTTON_OFF);
            if (i == 2)
                hover(b);
            if (i == 3)
                b->SetButtonEnabled(0);
        }
        // Rows differ in height, so y moves on by the row's own height plus a gap of 10: the first
        // row takes y from 40 to 74.
        y += k.height + 10;
    }

    // faders: minimum, middle, maximum, focused
    y += 10;
    caption(150, y + 12, QStringLiteral("minimum"));
    caption(250, y + 12, QStringLiteral("middle"));
    caption(350, y + 12, QStringLiteral("maximum"));
    caption(450, y + 12, QStringLiteral("focused"));
    y += 20;
    caption(20, y + 45, QStringLiteral("fader 164, style 8"));
    // The first three values are the two ends and the middle of the range; 60 gives the focused
    // fader a position of its own.
    const int eqValues[] = {-200, 0, 200, 60};
    for (int i = 0; i < 4; ++i)
        board.fader(board.at(150 + 100 * i, y, 40, 75), 8, 164, -200, 200, eqValues[i], true)->SetFocused(i == 3);
    y += 85;
    caption(20, y + 95, QStringLiteral("fader 154, style 7"));
    // Also used for the style 9 faders below, which have the same range of -60 to 0.
    const int volumeValues[] = {-60, -30, 0, -12};
    for (int i = 0; i < 4; ++i)
        board.fader(board.at(150 + 100 * i, y, 22, 181), 7, 154, -60, 0, volumeValues[i], true)->SetFocused(i == 3);
    y += 191;
    caption(20, y + 30, QStringLiteral("fader 144, style 9"));
    const char *levelStates[] = {"minimum", "middle", "maximum", "focused"};
    for (int i = 0; i < 4; ++i) {
        caption(150 + 140 * i, y + 12, QString::fromLatin1(levelStates[i]));
        // These faders are 132 wide, so the columns are 140 apart instead of 100. The last one
        // ends at 150 + 420 + 132 = 702, inside the sheet's width of 720.
        board.fader(board.at(150 + 140 * i, y + 16, 132, 17), 9, 144, -60, 0, volumeValues[i], false)
            ->SetFocused(i == 3);
    }
    // First the 16 units of the caption strip, then 30 for the fader, which is 17 high, and the
    // gap below it.
    y += 16;
    y += 30;

    // drop-down lists: idle, focused, Chinese items, an index past the end (shows item 0)
    caption(20, y + 17, QStringLiteral("list 140, style 3"));
    board.combo(board.at(150, y, 70, 24), {QStringLiteral("Butter"), QStringLiteral("Bessel")}, 0, 17);
    focus(board.combo(board.at(250, y, 70, 24), {QStringLiteral("6dB/Oct"), QStringLiteral("48dB/Oct")}, 1, 14));
    board.combo(board.at(350, y, 70, 24), {QStringLiteral("巴特沃斯"), QStringLiteral("贝塞尔")}, 0, 17);
    board.combo(board.at(450, y, 70, 24), {QStringLiteral("Atk*2"), QStringLiteral("Atk*4")}, 5, 14);
    y += 34;

    // labels
    caption(20, y + 17, QStringLiteral("labels"));
    board.label(board.at(150, y, 70, 23), QStringLiteral("Equalizer"), 16);
    board.label(board.at(250, y, 47, 18), QStringLiteral("3"), 15, CENTRED, 0xFFFF0000, QStringLiteral("Arial Bold"));
    board.label(board.at(300, y, 47, 18), QStringLiteral("4"), 15, CENTRED, LABEL_COLOUR, QStringLiteral("Arial Bold"));
    board.label(board.at(350, y, 80, 22), QStringLiteral("Front-Left"), 14, CENTRED)->SetFillColour(0x602c8cd6);
    board.label(board.at(450, y, 60, 22), QStringLiteral("Right_Bass wide"), 14, CENTRED);
    y += 34;
    caption(150, y + 4, QStringLiteral("title 16 px, band numbers (red: selected), filled, too wide"));
    // The last caption ends at y + 4, so this leaves a margin of 12 below it. With the rows as
    // they stand the result is 1001, under the 1110 that sheet reserves; added rows have to stay
    // within that height or it must grow.
    return y + 16;
}

// Builds the whole sheet at scale s on an oversized canvas, then cuts off the unused bottom.
// Controls and captions are painted on separate layers and joined at the end.
QImage sheet(double s)
{
    Board board;
    // Set before drawSheet, because at() and the helpers multiply by it as they are called;
    // changing it later would not move the controls already placed.
    board.scale = s;
    QImage skin;
    LoadPngResource(131, skin);
    const QSize size(int(std::lround(720 * s)), int(std::lround(1110 * s)));
    board.window.resize(size);
    // the delay page's calm panel colour
    board.background.Recreate(0, 0, size.width(), size.height());
    // If the skin could not be loaded, a fixed dark colour takes its place and the sheet is still
    // drawn.
    board.background.Image().fill(skin.isNull() ? QColor(0x1e, 0x23, 0x29) : skin.pixelColor(60, 600));
    QImage captions(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. It has to be cleared to transparent, or the caption
    // layer would cover the controls when it is laid over them.
    captions.fill(Qt::transparent);
    const double used = drawSheet(board, captions, s);
    CMemDcClass composed = board.compose();
    // The temporary painter ends with this statement, so the picture is finished before the next
    // line copies from it.
    QPainter(&composed.Image()).drawImage(0, 0, captions);
    // used is in unscaled units, so it is scaled here: 1001 gives a height of 1001 at scale 1.0
    // and 831 at 0.83.
    return composed.Image().copy(0, 0, size.width(), int(std::lround(used * s)));
}

// ---------------------------------------------------------------------------------------------
// The main window: skin and controls at their design places.

QImage windowPicture()
{
    // The scale keeps its default of 1.0, so the rectangles below are plain pixels and do not go
    // through at().
    Board board;
    board.window.resize(1229, 680);
    // Assigned before any control is added, so each control gets the address of a background that
    // already holds the skin.
    board.background = CMemDcClass(CMemDcClass::Skin{});
    // Without the skin there is nothing to place controls on. The null image returned here makes
    // main report a failure.
    if (board.background.IsEmpty())
        return {};

    // title strip and the left deck
    board.label(QRect(100, 0, 200, 30), QStringLiteral("DSP-Z3-USB"), 15);
    board.button(QRect(1121, 5, 28, 20), 136, QString(), 12, BUTTON_PLAIN);
    board.button(QRect(1149, 5, 28, 20), 137, QString(), 12, BUTTON_PLAIN);
    hover(board.button(QRect(1177, 5, 47, 20), 135, QString(), 12, BUTTON_PLAIN));
    board.button(QRect(1034, 5, 61, 22), 173, QStringLiteral("Option"), 15, BUTTON_PLAIN);
    board.label(QRect(10, 76, 66, 24), QStringLiteral("Connect"), 15);
    board.button(QRect(81, 76, 66, 24), 139, QStringLiteral("Successful"), 14.5, BUTTON_ON);
    board.label(QRect(10, 109, 68, 22), QStringLiteral("MainVol:"), 15);
    board.valueBox(QRect(83, 109, 68, 22), qRgb(0x30, 0x34, 0x3e), qRgb(255, 255, 255), QStringLiteral("-12dB"), 14);
    board.fader(QRect(12, 146, 132, 17), 9, 144, -60, 0, -12, false);
    // Two rows of four, numbered from 1. For m = 6 the column is 2 and the row is the lower one,
    // so button 7 sits at (271, 105).
    for (int m = 0; m < 8; ++m)
        board.button(QRect(175 + 48 * (m % 4), m < 4 ? 75 : 105, 21, 21), 171, QString::number(m + 1), 15,
                     m == 2 ? BUTTON_ON : BUTTON_OFF);
    board.button(QRect(169, 139, 86, 27), 170, QStringLiteral("Save"), 15, BUTTON_PLAIN);
    board.button(QRect(261, 139, 86, 27), 170, QStringLiteral("Call"), 15, BUTTON_PLAIN);

    // channel strips
    const char *names[] = {"Front-Left", "Front-Right", "Rear-Left", "Rear-Right", "Left_Bass", "Right_Bass"};
    // One level for each channel, used for both its value box and its fader. -60 is the bottom of
    // the fader's range and is written as OFF instead of as a number.
    const int levels[] = {0, -3, -8, -8, -20, -60};
    for (int i = 0; i < 6; ++i) {
        // The strips are 145 apart. The last starts at 1083 and its fader ends at 1221, inside the
        // window's width of 1229.
        const int x = 358 + 145 * i, y = 64;
        board.label(QRect(x + 10, y + 6, 42, 20), QStringLiteral("CH%1").arg(i + 1), 15);
        board.label(QRect(x + 56, y + 6, 79, 20), QString::fromLatin1(names[i]), 14);
        board.button(QRect(x + 4, y + 46, 42, 23), 142, i == 1 ? QStringLiteral("180'") : QStringLiteral("0'"), 12,
                     i == 1 ? BUTTON_ON : BUTTON_OFF);
        board.button(QRect(x + 50, y + 46, 42, 23), 143, QString(), 12, i == 3 ? BUTTON_ON : BUTTON_OFF);
        board.valueBox(QRect(x + 96, y + 46, 42, 23), qRgb(0x30, 0x34, 0x3e), qRgb(255, 255, 255),
                       levels[i] == -60 ? QStringLiteral("OFF") : QStringLiteral("%1dB").arg(levels[i]), 14);
        board.fader(QRect(x + 6, y + 82, 132, 17), 9, 144, -60, 0, levels[i], false);
    }

    // delay page at (0, 172)
    {
        const int ox = 0, oy = 172;
        // Takes left, top, right and bottom within the page, not a width and height: r(20, 9, 100,
        // 33) becomes an 80 x 24 rectangle at (20, 181).
        const auto r = [&](int l, int t, int rr, int b) { return QRect(ox + l, oy + t, rr - l, b - t); };
        board.label(r(20, 9, 100, 33), QStringLiteral("Delay Set"), 16);
        const char *units[] = {"MS", "CM", "IN"};
        for (int u = 0; u < 3; ++u) {
            board.button(QRect(ox + 110 + 60 * u, oy + 13, 16, 16), 151, QString(), 12,
                         u == 0 ? BUTTON_ON : BUTTON_OFF);
            board.label(QRect(ox + 127 + 60 * u, oy + 9, 40, 24), QString::fromLatin1(units[u]), 14);
        }
        // Runs parallel to pngs and names, so an entry has to change in all of them together. The
        // sizes match the images' rows in the sheet: 23 x 33 for 175 and 176, 33 x 23 for 177.
        const QRect speakers[] = {r(136, 188, 159, 221), r(250, 188, 273, 221), r(136, 275, 159, 308),
                                  r(250, 275, 273, 308), r(150, 368, 183, 391), r(230, 368, 263, 391)};
        const int pngs[] = {175, 176, 175, 176, 177, 177};
        for (int c = 0; c < 6; ++c)
            board.button(speakers[c], pngs[c], QString(), 12, c == 0 ? BUTTON_ON : BUTTON_OFF);
        const QRect nameBoxes[] = {r(23, 106, 112, 128),  r(299, 106, 388, 128), r(23, 272, 112, 294),
                                   r(299, 272, 388, 294), r(92, 401, 181, 423),  r(232, 401, 321, 423)};
        for (int c = 0; c < 6; ++c) {
            board.label(nameBoxes[c], QString::fromLatin1(names[c]), 14, CENTRED);
            // The name boxes are 22 high, so a shift of 24 puts the value box 2 pixels below its
            // name.
            board.valueBox(nameBoxes[c].translated(0, 24), qRgb(0x30, 0x34, 0x3e), qRgb(255, 255, 255),
                           QStringLiteral("%1").arg(0.0, 0, 'f', 3), 12);
        }
        board.label(r(15, 472, 80, 496), QStringLiteral("Link L&R"), 14);
        const char *links[] = {"Front", "Rear", "All", "Bass"};
        for (int l = 0; l < 4; ++l) {
            board.button(QRect(ox + 83 + 76 * l, oy + 476, 16, 16), 151, QString(), 12,
                         l == 0 ? BUTTON_ON : BUTTON_OFF);
            board.label(QRect(ox + 101 + 76 * l, oy + 472, 60, 24), QString::fromLatin1(links[l]), 14);
        }
    }

    // equaliser page at (408, 172)
    {
        const int ox = 408, oy = 172;
        QImage graph;
        LoadPngResource(168, graph);
        // Pushed before the page's controls, so they are drawn over the graph. The capture holds
        // its own copy of the image, since the local one is gone when compose runs.
        board.renders.push_back([=](CMemDcClass &target) {
            QPainter p(&target.Image());
            p.drawImage(QPoint(ox + 10, oy + 13), graph);
            p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
            // Five grey lines, 58 pixels apart. The middle one, at 23 + 2 * 58 = 139, is then
            // covered by the thicker green line.
            for (int i = 0; i <= 4; ++i)
                p.drawLine(ox + 40, oy + 23 + 58 * i, ox + 796, oy + 23 + 58 * i);
            p.setPen(QPen(QColor(0, 0xb4, 0), 2));
            p.drawLine(ox + 40, oy + 139, ox + 796, oy + 139);
        });
        // Tenths of a decibel, the unit of the fader's range of -200 to 200. The value box divides
        // by 10, so -120 reads -12.0. The list runs parallel to freqs, one entry for each of the
        // ten bands.
        const int gains[] = {0, 30, 60, -40, 0, 0, -120, 0, 90, 200};
        const char *rowTitles[] = {"No", "Freq", "Q", "Gain"};
        for (int t = 0; t < 4; ++t)
            board.label(QRect(ox + 232, oy + 326 + 20 * t, 35, 18), QString::fromLatin1(rowTitles[t]), 14);
        const char *freqs[] = {"50", "80", "125", "315", "630", "1000", "4000", "8000", "12000", "16000"};
        for (int b = 0; b < 10; ++b) {
            // Bands are 54 apart and their boxes 47 wide, which leaves 7 pixels between
            // neighbours.
            const int x = ox + 273 + 54 * b;
            board.label(QRect(x, oy + 326, 47, 18), QString::number(b + 1), 15, CENTRED,
                        b == 3 ? 0xFFFF0000 : LABEL_COLOUR, QStringLiteral("Arial Bold"));
            const QRgb box = qRgb(0x8d, 0x91, 0x97), ink = qRgb(0x10, 0x12, 0x14);
            board.valueBox(QRect(x, oy + 346, 47, 18), box, ink, QString::fromLatin1(freqs[b]), 14);
            board.valueBox(QRect(x, oy + 366, 47, 18), box, ink, QStringLiteral("1.19"), 14);
            board.valueBox(QRect(x, oy + 386, 47, 18), box, ink, QString::number(gains[b] / 10.0, 'f', 1), 14);
            board.fader(QRect(ox + 276 + 54 * b, oy + 406, 40, 75), 8, 164, -200, 200, gains[b], true)
                ->SetFocused(b == 3);
            board.button(QRect(ox + 288 + 54 * b, oy + 483, 14, 14), 148, QString(), 12,
                         gains[b] != 0 ? BUTTON_OFF : BUTTON_ON);
        }
        board.label(QRect(ox + 232, oy + 293, 70, 23), QStringLiteral("Equalizer"), 16);
        board.button(QRect(ox + 542, oy + 294, 82, 25), 149, QStringLiteral("RST"), 14, BUTTON_OFF);
        board.button(QRect(ox + 631, oy + 294, 82, 25), 149, QStringLiteral("Pass"), 14, BUTTON_OFF);
        board.button(QRect(ox + 720, oy + 294, 82, 25), 149, QStringLiteral("GEQ Mode"), 14, BUTTON_OFF);

        board.label(QRect(ox + 78, oy + 303, 65, 23), QStringLiteral("X Over"), 16);
        const char *column[] = {"HPF", "LPF"};
        for (int c = 0; c < 2; ++c) {
            const int x = ox + (c == 0 ? 25 : 128);
            board.label(QRect(x, oy + 333, 70, 18), QString::fromLatin1(column[c]), 14);
            board.label(QRect(x, oy + 355, 70, 18), QStringLiteral("Freq:"), 14);
            board.valueBox(QRect(x, oy + 377, 70, 18), qRgb(0x8d, 0x91, 0x97), qRgb(0x10, 0x12, 0x14),
                           c == 0 ? QStringLiteral("OFF") : QStringLiteral("20600"), 14);
            board.label(QRect(x, oy + 399, 70, 18), QStringLiteral("Type:"), 14);
            // c also serves as the selected index, so the two columns show different items: Butter
            // on the left and Bessel on the right.
            board.combo(QRect(x, oy + 421, 70, 24),
                        {QStringLiteral("Butter"), QStringLiteral("Bessel"), QStringLiteral("Link")}, c, 17);
            board.label(QRect(x, oy + 451, 70, 18), QStringLiteral("Slope:"), 14);
            board.combo(QRect(x, oy + 471, 70, 24), {QStringLiteral("12dB/Oct"), QStringLiteral("24dB/Oct")}, c, 14);
        }
    }
    // compose returns a temporary. Returning the image by value copies it before that temporary is
    // destroyed.
    return board.compose().Image();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which chooses its platform plugin while it is constructed.
    // A platform already set by the caller is kept; otherwise the program runs without a display.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication is constructed, because Qt removes the options it recognises from
    // argc and argv, leaving the program's own arguments to count.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: controls-gallery <sheet.png> [<window.png>]\n");
        return 2;
    }
    const QImage one = sheet(1.0), small = sheet(0.83);
    // The two sheets stand side by side with a gap of 10: 720 + 598 + 10 = 1328 wide. The
    // full-size sheet sets the height, and the smaller one, 831 against 1001, fits within it.
    QImage both(one.width() + small.width() + 10, one.height(), QImage::Format_RGB32);
    both.fill(QColor(0x0b, 0x0c, 0x0e));
    {
        // The block ends the painter before the image is saved.
        QPainter p(&both);
        p.drawImage(0, 0, one);
        p.drawImage(one.width() + 10, 0, small);
    }
    if (!both.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "controls-gallery: cannot write %s\n", argv[1]);
        return 1;
    }
    // The sheet is already on disk at this point, so a failure with the window picture still
    // leaves it there, although the exit code is 1.
    if (argc == 3) {
        const QImage window = windowPicture();
        // A null image means that the skin was missing; it gets the same message as a failed save.
        if (window.isNull() || !window.save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "controls-gallery: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
