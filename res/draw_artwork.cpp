// Draws every picture of the console from code and writes them as res/png/<id>.png, and each
// once more at twice the size as res/png/<id>@2x.png for screens with a device pixel ratio
// above 1:
//
//   mvt330-artwork <output folder>
//
// The larger pictures come from the same drawing code through a painter scaled by two (every
// picture is a QImage with its device pixel ratio set), so coordinates stay in 1x pixels while
// edges, text and gradients are drawn at the finer resolution; a one-pixel pen becomes two
// device pixels on the same pixel grid and stays as sharp as it is at 1x.
//
// One palette and one visual language for the whole program: dark slate surfaces, a blue
// accent for "on" and focus, red only for closing and muting, green only for an active band.
// Button strips hold their cells side by side (0 off, 1 on, 2 hover overlay, 3 disabled
// overlay); fader sprites follow the layouts in controls/FaderStyles.h. The skin picture is
// drawn to match the main window's layout in design pixels (1229 x 680 plus three rows).
#include "controls/FaderStyles.h"
#include "platform/ArtworkIds.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// ---------------------------------------------------------------------------------------------
// Palette. The first six are the standard windows' palette (platform/ConsoleStyle.cpp).

namespace ink {
const QColor window(0x1b, 0x1f, 0x24);
const QColor base(0x12, 0x14, 0x17);
const QColor text(0xe6, 0xea, 0xee);
const QColor button(0x2a, 0x30, 0x38);
const QColor accent(0x2c, 0x8c, 0xd6);
const QColor muted(0x7a, 0x84, 0x8f);

const QColor accentLight(0x6c, 0xb8, 0xf0);
const QColor accentDeep(0x1f, 0x6a, 0xa8);
const QColor titleTop(0x16, 0x19, 0x1d), titleBottom(0x11, 0x13, 0x16);
const QColor panelTop(0x20, 0x25, 0x2c), panelBottom(0x1b, 0x1f, 0x25), panelEdge(0x2e, 0x35, 0x3e);
const QColor cardTop(0x25, 0x2b, 0x33), cardBottom(0x1e, 0x23, 0x29), cardEdge(0x36, 0x3e, 0x49);
const QColor well(0x0d, 0x0f, 0x12), wellEdge(0x07, 0x08, 0x0a);
const QColor hairline(0x2b, 0x31, 0x3a);
const QColor offTop(0x36, 0x3e, 0x48), offBottom(0x27, 0x2d, 0x35), offEdge(0x46, 0x50, 0x5c);
const QColor onTop(0x3c, 0x9f, 0xe6), onBottom(0x22, 0x70, 0xb2), onEdge(0x7c, 0xc2, 0xf4);
const QColor alertTop(0x55, 0x2b, 0x30), alertBottom(0x3c, 0x1e, 0x22), alertEdge(0x9a, 0x40, 0x48);
const QColor danger(0xd9, 0x43, 0x4b);
const QColor good(0x3c, 0xcf, 0x6e);
const QColor glyph(0xc3, 0xca, 0xd2);
const QColor metalTop(0xe0, 0xe5, 0xea), metalMid(0xa7, 0xb0, 0xba), metalBottom(0x7b, 0x85, 0x90);
} // namespace ink

QColor alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

QString gOutput;
int gScale = 1; // 1 or 2: the size the pictures are drawn at

// A transparent picture of w x h pixels at 1x; painters on it work in those pixels at any scale.
QImage canvas(int w, int h)
{
    QImage image(w * gScale, h * gScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(gScale);
    image.fill(Qt::transparent);
    return image;
}

// The whole picture in 1x pixels.
QRectF area(const QImage &image)
{
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

// <id>.png, or <id>@2x.png for the pictures drawn at twice the size.
void save(const QImage &image, int id, bool opaque = false)
{
    const QString name =
        gScale == 1 ? QStringLiteral("%1.png").arg(id) : QStringLiteral("%1@%2x.png").arg(id).arg(gScale);
    const QString path = QDir(gOutput).filePath(name);
    const QImage out =
        opaque ? image.convertToFormat(QImage::Format_RGB888) : image.convertToFormat(QImage::Format_ARGB32);
    if (!out.save(path, "PNG", 9))
        std::fprintf(stderr, "mvt330-artwork: cannot write %s\n", qPrintable(path));
}

QFont markFont(double pixelSize, bool bold = true)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(pixelSize));
    font.setBold(bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    return font;
}

void setup(QPainter &p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A rounded surface: fill, one-pixel border and a faint light line along the top edge.
void surface(QPainter &p, const QRectF &r, double radius, const QColor &top, const QColor &bottom, const QColor &edge,
             int shine = 18)
{
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(edge, 1));
    p.setBrush(vertical(r, top, bottom));
    p.drawRoundedRect(inner, radius, radius);
    if (shine > 0 && r.height() > 6) {
        p.setPen(QPen(alpha(Qt::white, shine), 1));
        p.drawLine(QPointF(r.left() + radius + 0.5, r.top() + 1.5), QPointF(r.right() - radius - 0.5, r.top() + 1.5));
    }
}

// A recessed well: dark fill, darker upper edge, light lower edge.
void recess(QPainter &p, const QRectF &r, double radius, const QColor &fill = ink::well)
{
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::white, 16));
    p.drawRoundedRect(r.adjusted(0, 0, 0, 1), radius, radius);
    p.setBrush(ink::wellEdge);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
}

// ---------------------------------------------------------------------------------------------
// Button strips.

enum class Face { Off, On, Alert, Slate, None };

void buttonFace(QPainter &p, const QRectF &cell, Face face, double radius = 3)
{
    switch (face) {
    case Face::Off:
        surface(p, cell, radius, ink::offTop, ink::offBottom, ink::offEdge);
        break;
    case Face::On:
        surface(p, cell, radius, ink::onTop, ink::onBottom, ink::onEdge, 60);
        break;
    case Face::Alert:
        surface(p, cell, radius, ink::alertTop, ink::alertBottom, ink::alertEdge, 22);
        break;
    case Face::Slate:
        surface(p, cell, radius, QColor(0x2b, 0x35, 0x42), QColor(0x21, 0x29, 0x33), QColor(0x3d, 0x4c, 0x5e));
        break;
    case Face::None:
        break;
    }
}

// Hover: a light rim and a faint lift, drawn over whichever face is showing.
void hoverOverlay(QPainter &p, const QRectF &cell, double radius = 3)
{
    p.setPen(QPen(alpha(ink::accentLight, 235), 1));
    p.setBrush(alpha(Qt::white, 26));
    p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Disabled: the face sinks into the background and takes a fine hatch.
void disabledOverlay(QPainter &p, const QRectF &cell, double radius = 3)
{
    QPainterPath shape;
    shape.addRoundedRect(cell, radius, radius);
    p.save();
    p.setClipPath(shape);
    p.fillRect(cell, alpha(ink::base, 165));
    p.setPen(QPen(alpha(Qt::white, 14), 1));
    for (double x = cell.left() - cell.height(); x < cell.right(); x += 4)
        p.drawLine(QPointF(x, cell.bottom()), QPointF(x + cell.height(), cell.top()));
    p.restore();
}

using CellPainter = std::function<void(QPainter &, const QRectF &, int)>;

QImage strip(int cellWidth, int height, int cells, const CellPainter &paint)
{
    QImage image = canvas(cellWidth * cells, height);
    QPainter p(&image);
    setup(p);
    for (int i = 0; i < cells; ++i) {
        p.save();
        p.setClipRect(QRectF(i * cellWidth, 0, cellWidth, height));
        paint(p, QRectF(i * cellWidth, 0, cellWidth, height), i);
        p.restore();
    }
    return image;
}

// The common four-cell button: off face, on face, hover rim, disabled hatch.
QImage buttonStrip(int cellWidth, int height, Face off, Face on, double radius = 3)
{
    return strip(cellWidth, height, 4, [=](QPainter &p, const QRectF &c, int i) {
        const QRectF r = c.adjusted(0, 0, 0, 0);
        if (i == 0)
            buttonFace(p, r, off, radius);
        else if (i == 1)
            buttonFace(p, r, on, radius);
        else if (i == 2)
            hoverOverlay(p, r, radius);
        else
            disabledOverlay(p, r, radius);
    });
}

// Caption buttons of the title strip: a light glyph on the strip itself; the hover cell is a
// coloured plate with the glyph in white over it.
QImage captionStrip(int cellWidth, const QColor &hoverPlate, const std::function<void(QPainter &, QPointF)> &glyph)
{
    return strip(cellWidth, 20, 4, [&](QPainter &p, const QRectF &c, int i) {
        const QPointF centre = c.center();
        if (i == 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(hoverPlate);
            p.drawRoundedRect(c.adjusted(1, 1, -1, -1), 3, 3);
            p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            glyph(p, centre);
        } else if (i == 3) {
            disabledOverlay(p, c.adjusted(1, 1, -1, -1));
        } else {
            p.setPen(QPen(ink::glyph, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            glyph(p, centre);
        }
    });
}

void drawClose(QPainter &p, QPointF c)
{
    p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
    p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
}

void drawMinimise(QPainter &p, QPointF c)
{
    p.drawLine(c + QPointF(-5, 4), c + QPointF(5, 4));
}

void drawMaximise(QPainter &p, QPointF c)
{
    p.drawRect(QRectF(c + QPointF(-4.5, -4.5), QSizeF(9, 9)));
}

// A hooked arrow for undo (pointing left) or, mirrored, redo: a half-turn back over the top and
// a head at its end.
void drawTurnBack(QPainter &p, QPointF c, bool redo)
{
    const double m = redo ? -1 : 1;
    QPainterPath path;
    path.moveTo(c + QPointF(-4.5 * m, -1.5));
    path.lineTo(c + QPointF(1.5 * m, -1.5));
    path.arcTo(QRectF(c.x() - 1.5, c.y() - 1.5, 6, 6).translated(redo ? -3 : 0, 0), 90, redo ? 180 : -180);
    path.lineTo(c + QPointF(-1.5 * m, 4.5));
    p.drawPath(path);
    p.drawLine(c + QPointF(-4.5 * m, -1.5), c + QPointF(-1.5 * m, -4.5));
    p.drawLine(c + QPointF(-4.5 * m, -1.5), c + QPointF(-1.5 * m, 1.5));
}

void drawUndo(QPainter &p, QPointF c)
{
    drawTurnBack(p, c, false);
}

void drawRedo(QPainter &p, QPointF c)
{
    drawTurnBack(p, c, true);
}

// A loudspeaker seen from the side, facing +x, centred on the origin; length along x about 21,
// height about 29.
void speakerSide(QPainter &p, bool lit)
{
    const QColor body = lit ? QColor(0x8e, 0xd0, 0xfb) : QColor(0x9a, 0xa4, 0xaf);
    const QColor dark = lit ? ink::accentDeep : QColor(0x4d, 0x56, 0x60);
    // magnet
    p.setPen(QPen(ink::wellEdge, 1));
    p.setBrush(vertical(QRectF(-10, -5, 6, 10), dark.lighter(130), dark));
    p.drawRoundedRect(QRectF(-10, -5, 6, 10), 1.5, 1.5);
    // cone
    QPainterPath cone;
    cone.moveTo(-4.5, -4);
    cone.lineTo(5.5, -13);
    cone.lineTo(5.5, 13);
    cone.lineTo(-4.5, 4);
    cone.closeSubpath();
    QLinearGradient g(QPointF(-4, 0), QPointF(6, 0));
    g.setColorAt(0, dark);
    g.setColorAt(1, body);
    p.setBrush(g);
    p.drawPath(cone);
    // surround
    p.setBrush(body.lighter(112));
    p.drawRoundedRect(QRectF(5, -14.5, 3.5, 29), 1.5, 1.5);
    if (lit) {
        p.setPen(QPen(alpha(ink::accentLight, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, -7, 9, 14), -50 * 16, 100 * 16);
    }
}

// Speaker buttons of the seat diagram: direction 0 faces right, 1 left, 2 down, 3 up.
QImage speakerStrip(int cellWidth, int height, int direction)
{
    return strip(cellWidth, height, 4, [=](QPainter &p, const QRectF &c, int i) {
        const QRectF plate = c.adjusted(0.5, 0.5, -0.5, -0.5);
        if (i == 2) {
            hoverOverlay(p, c, 4);
            return;
        }
        if (i == 3) {
            disabledOverlay(p, c, 4);
            return;
        }
        const bool lit = i == 1;
        p.setPen(QPen(lit ? alpha(ink::accentLight, 200) : alpha(ink::offEdge, 200), 1));
        p.setBrush(lit ? alpha(ink::accentDeep, 120) : alpha(ink::offBottom, 200));
        p.drawRoundedRect(plate, 4, 4);
        p.save();
        p.translate(c.center());
        const double along = direction < 2 ? c.width() : c.height();
        const double across = direction < 2 ? c.height() : c.width();
        if (direction == 1)
            p.scale(-1, 1);
        else if (direction == 2)
            p.rotate(90);
        else if (direction == 3)
            p.rotate(-90);
        p.scale(std::min(1.0, (along - 2) / 21.0), std::min(1.0, (across - 3) / 29.0));
        speakerSide(p, lit);
        p.restore();
    });
}

// A small loudspeaker seen from the front-side, for the mute button.
void speakerGlyph(QPainter &p, QPointF c, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(c + QPointF(-8, -3));
    path.lineTo(c + QPointF(-5, -3));
    path.lineTo(c + QPointF(0, -7.5));
    path.lineTo(c + QPointF(0, 7.5));
    path.lineTo(c + QPointF(-5, 3));
    path.lineTo(c + QPointF(-8, 3));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QImage muteStrip()
{
    return strip(42, 23, 4, [](QPainter &p, const QRectF &c, int i) {
        if (i == 2) {
            hoverOverlay(p, c);
            return;
        }
        if (i == 3) {
            disabledOverlay(p, c);
            return;
        }
        const bool muted = i == 1;
        buttonFace(p, c, muted ? Face::Alert : Face::Off);
        const QPointF centre = c.center() + QPointF(-2, 0);
        speakerGlyph(p, centre, muted ? QColor(0xf0, 0xc4, 0xc7) : ink::text);
        p.setBrush(Qt::NoBrush);
        if (!muted) {
            p.setPen(QPen(ink::text, 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(QRectF(centre + QPointF(-3, -4), QSizeF(8, 8)), -45 * 16, 90 * 16);
            p.drawArc(QRectF(centre + QPointF(-5, -7), QSizeF(14, 14)), -45 * 16, 90 * 16);
        } else {
            const QPointF o = centre + QPointF(7, 0);
            p.setPen(QPen(QColor(0xff, 0x6b, 0x72), 1.6));
            p.drawEllipse(o, 5, 5);
            p.drawLine(o + QPointF(-3.5, 3.5), o + QPointF(3.5, -3.5));
        }
    });
}

QImage lampStrip()
{
    return strip(14, 14, 4, [](QPainter &p, const QRectF &c, int i) {
        const QPointF o = c.center();
        if (i == 2) {
            p.setPen(QPen(ink::accentLight, 1.2));
            p.setBrush(alpha(Qt::white, 30));
            p.drawEllipse(o, 6.2, 6.2);
            return;
        }
        if (i == 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(ink::base, 175));
            p.drawEllipse(o, 6.8, 6.8);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ink::wellEdge);
        p.drawEllipse(o, 6.8, 6.8);
        QRadialGradient g(o + QPointF(-1.5, -1.8), 6.5);
        if (i == 0) {
            g.setColorAt(0, QColor(0xc8, 0xff, 0xd6));
            g.setColorAt(0.45, ink::good);
            g.setColorAt(1, QColor(0x17, 0x6a, 0x37));
        } else {
            g.setColorAt(0, QColor(0x8a, 0x93, 0x9d));
            g.setColorAt(0.5, QColor(0x4c, 0x54, 0x5d));
            g.setColorAt(1, QColor(0x2a, 0x2f, 0x35));
        }
        p.setBrush(g);
        p.drawEllipse(o, 5.6, 5.6);
    });
}

QImage checkStrip()
{
    return strip(16, 16, 4, [](QPainter &p, const QRectF &c, int i) {
        const QRectF box = c.adjusted(1.5, 1.5, -1.5, -1.5);
        if (i == 2) {
            p.setPen(QPen(ink::accentLight, 1.2));
            p.setBrush(alpha(Qt::white, 30));
            p.drawRoundedRect(box, 2.5, 2.5);
            return;
        }
        if (i == 3) {
            disabledOverlay(p, c.adjusted(1, 1, -1, -1), 2.5);
            return;
        }
        if (i == 0) {
            p.setPen(QPen(QColor(0x6a, 0x75, 0x82), 1.2));
            p.setBrush(ink::well);
            p.drawRoundedRect(box, 2.5, 2.5);
        } else {
            p.setPen(QPen(ink::onEdge, 1.2));
            p.setBrush(vertical(box, ink::onTop, ink::onBottom));
            p.drawRoundedRect(box, 2.5, 2.5);
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(c.left() + 4.3, c.top() + 8.2);
            tick.lineTo(c.left() + 7, c.top() + 10.9);
            tick.lineTo(c.left() + 11.8, c.top() + 5.2);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    });
}

// Closed face of a drop-down list: two cells, idle and focused.
QImage comboFace(int cellWidth, int height)
{
    return strip(cellWidth, height, 2, [=](QPainter &p, const QRectF &c, int i) {
        const bool focused = i == 1;
        const QRectF r = c.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(focused ? ink::accent : QColor(0x3e, 0x47, 0x52), 1));
        p.setBrush(vertical(c, focused ? QColor(0x17, 0x1c, 0x23) : QColor(0x15, 0x18, 0x1c), ink::base));
        p.drawRoundedRect(r, 3, 3);
        if (focused) {
            p.setPen(QPen(alpha(ink::accentLight, 70), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
        }
        // a small wedge in the lower right corner marks the list; the text may run over the
        // face's right part, so the mark stays out of the text's middle band
        const double size = std::min(6.0, height / 3.5);
        QPainterPath wedge;
        wedge.moveTo(c.right() - 2, c.bottom() - 2 - size);
        wedge.lineTo(c.right() - 2, c.bottom() - 2);
        wedge.lineTo(c.right() - 2 - size, c.bottom() - 2);
        wedge.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(focused ? ink::accentLight : QColor(0x8f, 0x99, 0xa4));
        p.drawPath(wedge);
    });
}

// Icon plates (link, return) of the large unused strips.
QImage iconStrip(int cellWidth, int height, const std::function<void(QPainter &, QPointF, const QColor &)> &icon)
{
    return strip(cellWidth, height, 4, [&](QPainter &p, const QRectF &c, int i) {
        if (i == 2) {
            hoverOverlay(p, c.adjusted(2, 2, -2, -2), 6);
            return;
        }
        if (i == 3) {
            disabledOverlay(p, c.adjusted(2, 2, -2, -2), 6);
            return;
        }
        buttonFace(p, c.adjusted(2, 2, -2, -2), i == 1 ? Face::On : Face::Off, 6);
        icon(p, c.center(), i == 1 ? Qt::white : ink::glyph);
    });
}

void linkIcon(QPainter &p, QPointF c, const QColor &colour)
{
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(c + QPointF(-22, -8), QSizeF(24, 16)), 8, 8);
    p.drawRoundedRect(QRectF(c + QPointF(-2, -8), QSizeF(24, 16)), 8, 8);
}

void returnIcon(QPainter &p, QPointF c, const QColor &colour)
{
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(c + QPointF(14, -14));
    path.lineTo(c + QPointF(14, 2));
    path.quadTo(c + QPointF(14, 8), c + QPointF(8, 8));
    path.lineTo(c + QPointF(-14, 8));
    p.drawPath(path);
    path = QPainterPath();
    path.moveTo(c + QPointF(-6, 0));
    path.lineTo(c + QPointF(-14, 8));
    path.lineTo(c + QPointF(-6, 16));
    p.drawPath(path);
}

// ---------------------------------------------------------------------------------------------
// Fader sprites.

struct TrackMarks {
    int ticks;       // evenly spaced marks from one end of the travel to the other
    bool centreMark; // a longer, lighter mark in the middle (0 dB of a cut/boost fader)
    bool signs;      // minus and plus at the ends of a horizontal track
};

// One copy of the track inside r: groove along the axis, lit (accent) or not, with its marks.
void track(QPainter &p, const QRectF &r, const FaderStyle &s, bool verticalFader, bool lit, const TrackMarks &marks)
{
    const double lo = std::min(s.axisMin, s.axisMax), hi = std::max(s.axisMin, s.axisMax);
    const double groove = verticalFader ? std::clamp(s.trackWidth * 0.12, 4.0, 6.0) : 4.0;
    const double c = s.axisCentre;
    auto at = [&](double along, double across) {
        return verticalFader ? QPointF(r.left() + across, r.top() + along)
                             : QPointF(r.left() + along, r.top() + across);
    };
    auto span = [&](double a0, double a1, double c0, double c1) { return QRectF(at(a0, c0), at(a1, c1)).normalized(); };

    // marks first, so that the groove sits on top of them
    const double knobAcross = verticalFader ? s.knobWidth : s.knobHeight;
    const double markGap = groove / 2 + 2.5;
    const double markLength = std::max(2.0, std::min(5.0, knobAcross / 2 - markGap + 2));
    for (int t = 0; t < marks.ticks; ++t) {
        const double along = lo + (hi - lo) * t / (marks.ticks - 1);
        const bool major = t == 0 || t == marks.ticks - 1 || (marks.centreMark && 2 * t == marks.ticks - 1);
        const bool centre = marks.centreMark && 2 * t == marks.ticks - 1;
        const double len = centre ? markLength + 2 : major ? markLength : markLength - 1.5;
        p.setPen(QPen(centre  ? QColor(0x9a, 0xa4, 0xaf)
                      : major ? QColor(0x5f, 0x69, 0x75)
                              : QColor(0x46, 0x4f, 0x5a),
                      1));
        const double a = std::floor(along) + 0.5;
        if (verticalFader) {
            p.drawLine(at(a, c - markGap), at(a, c - markGap - len));
            p.drawLine(at(a, c + markGap), at(a, c + markGap + len));
        } else {
            p.drawLine(at(a, c + markGap), at(a, c + markGap + len));
        }
    }
    if (marks.signs && !verticalFader) {
        p.setPen(QPen(ink::glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
        const double m = lo / 2 - 2, pl = (hi + s.trackWidth) / 2 + 2;
        p.drawLine(at(m - 3.5, c), at(m + 3.5, c));
        p.drawLine(at(pl - 3.5, c), at(pl + 3.5, c));
        p.drawLine(at(pl, c - 3.5), at(pl, c + 3.5));
    }

    const QRectF g = span(lo - 3, hi + 3, c - groove / 2, c + groove / 2);
    recess(p, g, groove / 2);
    if (lit) {
        const QRectF fill = g.adjusted(1, 1, -1, -1);
        QLinearGradient shade = verticalFader ? QLinearGradient(fill.topLeft(), fill.topRight())
                                              : QLinearGradient(fill.topLeft(), fill.bottomLeft());
        shade.setColorAt(0, ink::accentLight);
        shade.setColorAt(1, ink::accentDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(fill, fill.width() < fill.height() ? fill.width() / 2 : fill.height() / 2,
                          fill.width() < fill.height() ? fill.width() / 2 : fill.height() / 2);
    }
}

// The knob as it appears on screen (destination size d), drawn into the sprite's source
// rectangle: the fader stretches the source over the client's width (vertical) or height
// (horizontal), so the drawing is squeezed here by the inverse of that stretch.
void knob(QPainter &p, const FaderKnobRect &source, QSizeF d, bool verticalFader, bool focused)
{
    p.save();
    p.translate(source.left, source.top);
    p.scale(source.width() / d.width(), source.height() / d.height());
    const double capAcross = verticalFader ? std::min(d.width() - 2, std::max(12.0, d.width() * 0.62)) : d.height() - 2;
    const double capAlong = (verticalFader ? d.height() : d.width()) - 1.5;
    const QSizeF capSize = verticalFader ? QSizeF(capAcross, capAlong) : QSizeF(capAlong, capAcross);
    const QRectF cap(QPointF((d.width() - capSize.width()) / 2, (d.height() - capSize.height()) / 2), capSize);

    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::black, 110));
    p.drawRoundedRect(cap.translated(0, 1), 2.5, 2.5);
    QLinearGradient body(cap.topLeft(), verticalFader ? cap.bottomLeft() : cap.topRight());
    if (focused) {
        body.setColorAt(0, QColor(0xa8, 0xdc, 0xff));
        body.setColorAt(0.5, QColor(0x4f, 0xa8, 0xea));
        body.setColorAt(1, QColor(0x1f, 0x6f, 0xb0));
    } else {
        body.setColorAt(0, ink::metalTop);
        body.setColorAt(0.5, ink::metalMid);
        body.setColorAt(1, ink::metalBottom);
    }
    p.setPen(QPen(focused ? QColor(0x0f, 0x3a, 0x5e) : QColor(0x2a, 0x2f, 0x36), 1));
    p.setBrush(body);
    p.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);

    // grip lines across the axis, the middle one marks the value
    const QColor line = focused ? Qt::white : QColor(0x1b, 0x1f, 0x24);
    const int grips = capAlong >= 24 ? 3 : 1;
    for (int g = 0; g < grips; ++g) {
        const double offset = (g - (grips - 1) / 2.0) * 5;
        p.setPen(QPen(g == (grips - 1) / 2 ? line : alpha(line, 110), g == (grips - 1) / 2 ? 1.4 : 1));
        if (verticalFader) {
            const double y = cap.center().y() + offset;
            p.drawLine(QPointF(cap.left() + 2, y), QPointF(cap.right() - 2, y));
        } else {
            const double x = cap.center().x() + offset;
            p.drawLine(QPointF(x, cap.top() + 2), QPointF(x, cap.bottom() - 2));
        }
    }
    p.restore();
}

QImage faderSheet(int width, int height, int style, bool verticalFader, const TrackMarks &marks)
{
    const FaderStyle &s = FADER_STYLES[style];
    QImage image = canvas(width, height);
    QPainter p(&image);
    setup(p);
    // first track: above or left of the knob; second: below or right of it. The part between
    // the minimum and the knob is lit.
    const QRectF first(0, 0, s.trackWidth, s.trackHeight);
    const QRectF second = verticalFader ? first.translated(s.trackWidth, 0) : first.translated(0, s.trackHeight);
    const bool minimumFirst = s.axisMin < s.axisMax;
    track(p, first, s, verticalFader, minimumFirst, marks);
    track(p, second, s, verticalFader, !minimumFirst, marks);
    const QSizeF onScreen = verticalFader ? QSizeF(s.trackWidth, s.knobHeight) : QSizeF(s.knobWidth, s.trackHeight);
    knob(p, s.knobNormal, onScreen, verticalFader, false);
    knob(p, s.knobFocused, onScreen, verticalFader, true);
    return image;
}

// Loose pieces of a horizontal slider in ten 34 x 33 cells: dark groove, lit groove, minus,
// plus, knob, focused knob, and four small state marks.
QImage sliderPieces()
{
    return strip(34, 33, 10, [](QPainter &p, const QRectF &c, int i) {
        const QPointF o = c.center();
        switch (i) {
        case 0:
        case 1: {
            const QRectF g(c.left(), o.y() - 2, c.width(), 4);
            recess(p, g, 2);
            if (i == 1) {
                p.setPen(Qt::NoPen);
                p.setBrush(vertical(g, ink::accentLight, ink::accentDeep));
                p.drawRoundedRect(g.adjusted(1, 1, -1, -1), 1, 1);
            }
            break;
        }
        case 2:
        case 3:
            p.setPen(QPen(ink::glyph, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(o + QPointF(-6, 0), o + QPointF(6, 0));
            if (i == 3)
                p.drawLine(o + QPointF(0, -6), o + QPointF(0, 6));
            break;
        case 4:
        case 5:
            knob(p, {int(c.left()) + 10, int(c.top()) + 8, int(c.left()) + 24, int(c.top()) + 25}, QSizeF(14, 17),
                 false, i == 5);
            break;
        default: {
            const QColor colours[] = {ink::good, QColor(0x6b, 0x74, 0x7e), ink::accent, ink::danger};
            p.setPen(QPen(ink::wellEdge, 1));
            p.setBrush(colours[i - 6]);
            p.drawEllipse(o, 5, 5);
            break;
        }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Large pictures.

void wordMark(QPainter &p, const QRectF &box, double size, const QColor &colour, int flags = Qt::AlignCenter)
{
    p.setFont(markFont(size));
    p.setPen(colour);
    p.drawText(box, flags, QStringLiteral("MVT330"));
}

// Response-graph panel: near-black, a soft lift in the middle and the program's mark.
QImage graphPanel()
{
    QImage image = canvas(804, 262);
    QPainter p(&image);
    setup(p);
    // a soft lift towards the middle; so few levels of dark grey would show as rings, so the
    // gradient is computed here and ordered-dithered
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double inner[3] = {0x15, 0x1a, 0x21}, outer[3] = {0x0a, 0x0c, 0x0f};
    // (the dither runs over device pixels; the gradient is laid out in 1x pixels)
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double lx = double(x) / gScale, ly = double(y) / gScale;
            const double t = std::min(1.0, std::hypot(lx - 402.0, (ly - 126.0) * 1.6) / 430.0);
            const double threshold = (bayer[y % 4][x % 4] + 0.5) / 16.0;
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = int(std::floor(inner[c] + (outer[c] - inner[c]) * t + threshold));
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    // the plot is (30, 10) .. (786, 244); the mark sits in its middle, well under the grid
    wordMark(p, QRectF(30, 10, 756, 234), 92, alpha(Qt::white, 13));
    p.setFont(markFont(13, false));
    p.setPen(alpha(Qt::white, 22));
    p.drawText(QRectF(30, 170, 756, 24), Qt::AlignCenter, QStringLiteral("SIX-CHANNEL PROCESSOR"));
    p.setPen(QPen(QColor(0x22, 0x28, 0x30), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 803, 261));
    return image;
}

// Progress window: the bar runs from x = 27 to x = 516; 134 is the same picture, bar full.
QImage progressPicture(bool full)
{
    QImage image = canvas(541, 161);
    QPainter p(&image);
    setup(p);
    p.fillRect(area(image), vertical(area(image), QColor(0x22, 0x27, 0x2e), QColor(0x15, 0x18, 0x1c)));
    p.setPen(QPen(ink::panelEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 540, 160), 10, 10);
    p.setPen(QPen(alpha(ink::accent, 160), 2));
    p.drawLine(QPointF(27, 14), QPointF(62, 14));
    wordMark(p, QRectF(27, 18, 200, 22), 15, ink::muted, Qt::AlignLeft | Qt::AlignVCenter);

    const QRectF groove(24, 50, 495, 22); // inner bar: 27 .. 516
    recess(p, groove, 4);
    const QRectF bar(27, 53, 489, 16);
    for (int t = 0; t <= 10; ++t) {
        const double x = std::floor(bar.left() + bar.width() * t / 10) + 0.5;
        p.setPen(QPen(t % 5 == 0 ? QColor(0x66, 0x70, 0x7b) : QColor(0x3e, 0x46, 0x50), 1));
        p.drawLine(QPointF(x, 77), QPointF(x, t % 5 == 0 ? 83 : 81));
    }
    if (full) {
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(bar, ink::accentLight, ink::accentDeep));
        p.drawRoundedRect(bar, 2.5, 2.5);
        p.setBrush(alpha(Qt::white, 40));
        p.drawRoundedRect(QRectF(bar.left() + 1, bar.top() + 1, bar.width() - 2, 5), 2, 2);
    }
    return image;
}

// Application icon: five faders of an equaliser on a dark rounded plate.
QImage appIcon()
{
    const int n = 256;
    QImage image = canvas(n, n);
    QPainter p(&image);
    setup(p);
    const QRectF plate(8, 8, 240, 240);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(plate, QColor(0x2a, 0x31, 0x3b), QColor(0x12, 0x14, 0x17)));
    p.drawRoundedRect(plate, 52, 52);
    p.setPen(QPen(alpha(ink::accentLight, 90), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate.adjusted(2, 2, -2, -2), 50, 50);

    const double levels[] = {0.35, 0.62, 0.80, 0.55, 0.30};
    for (int i = 0; i < 5; ++i) {
        const double x = 60 + i * 34;
        const QRectF slot(x - 7, 58, 14, 140);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0a, 0x0c, 0x0f));
        p.drawRoundedRect(slot, 7, 7);
        const double y = slot.bottom() - 7 - levels[i] * (slot.height() - 14);
        p.setBrush(vertical(QRectF(x - 5, y, 10, slot.bottom() - 2 - y), ink::accentLight, ink::accentDeep));
        p.drawRoundedRect(QRectF(x - 5, y, 10, slot.bottom() - 2 - y), 5, 5);
        p.setBrush(vertical(QRectF(x - 15, y - 9, 30, 18), ink::metalTop, ink::metalBottom));
        p.drawRoundedRect(QRectF(x - 15, y - 9, 30, 18), 5, 5);
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Skin picture of the main window (design pixels).

void panel(QPainter &p, const QRectF &r, double radius = 6)
{
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::black, 70));
    p.drawRoundedRect(r.translated(0, 1.5), radius, radius);
    surface(p, r, radius, ink::panelTop, ink::panelBottom, ink::panelEdge, 14);
}

void card(QPainter &p, const QRectF &r, double radius = 4)
{
    surface(p, r, radius, ink::cardTop, ink::cardBottom, ink::cardEdge, 20);
}

void hline(QPainter &p, double x0, double x1, double y, const QColor &c = ink::hairline)
{
    p.setPen(QPen(c, 1));
    p.drawLine(QPointF(x0, std::floor(y) + 0.5), QPointF(x1, std::floor(y) + 0.5));
    p.setPen(QPen(alpha(Qt::white, 8), 1));
    p.drawLine(QPointF(x0, std::floor(y) + 1.5), QPointF(x1, std::floor(y) + 1.5));
}

// The cabin seen from above, under the delay page's speaker buttons (page coordinates).
void cabin(QPainter &p, QPointF page)
{
    p.save();
    p.translate(page);
    const QColor outline(0x3a, 0x43, 0x4e), glass(0x14, 0x18, 0x1d), seat(0x26, 0x2d, 0x35);

    QPainterPath body;
    body.moveTo(148, 146);
    body.cubicTo(176, 136, 234, 136, 262, 146);
    body.cubicTo(282, 154, 292, 176, 293, 206);
    body.lineTo(293, 352);
    body.cubicTo(293, 382, 282, 396, 262, 398);
    body.lineTo(148, 398);
    body.cubicTo(128, 396, 117, 382, 117, 352);
    body.lineTo(117, 206);
    body.cubicTo(118, 176, 128, 154, 148, 146);
    body.closeSubpath();
    p.setPen(QPen(outline, 1.5));
    p.setBrush(vertical(QRectF(117, 140, 176, 258), QColor(0x22, 0x28, 0x30), QColor(0x1c, 0x21, 0x27)));
    p.drawPath(body);

    // windscreen and rear window
    QPainterPath screen;
    screen.moveTo(142, 170);
    screen.cubicTo(172, 159, 238, 159, 268, 170);
    screen.lineTo(261, 184);
    screen.cubicTo(236, 177, 174, 177, 149, 184);
    screen.closeSubpath();
    p.setPen(QPen(alpha(outline, 200), 1));
    p.setBrush(glass);
    p.drawPath(screen);
    QPainterPath rear;
    rear.moveTo(150, 336);
    rear.cubicTo(176, 342, 234, 342, 260, 336);
    rear.lineTo(266, 350);
    rear.cubicTo(236, 358, 174, 358, 144, 350);
    rear.closeSubpath();
    p.drawPath(rear);

    // seats: two in front, a bench behind
    p.setPen(QPen(QColor(0x33, 0x3b, 0x45), 1));
    p.setBrush(seat);
    p.drawRoundedRect(QRectF(166.5, 214.5, 32, 40), 6, 6);
    p.drawRoundedRect(QRectF(211.5, 214.5, 32, 40), 6, 6);
    p.drawRoundedRect(QRectF(166.5, 280.5, 77, 38), 7, 7);
    p.setPen(QPen(alpha(Qt::white, 14), 1));
    p.drawLine(QPointF(170, 220.5), QPointF(195, 220.5));
    p.drawLine(QPointF(215, 220.5), QPointF(240, 220.5));
    p.drawLine(QPointF(171, 286.5), QPointF(239, 286.5));

    // doors
    p.setPen(QPen(alpha(outline, 160), 1));
    for (double y : {206.5, 268.5, 326.5}) {
        p.drawLine(QPointF(118, y), QPointF(124, y));
        p.drawLine(QPointF(286, y), QPointF(292, y));
    }
    p.restore();
}

QImage skinPicture()
{
    QImage image = canvas(1229, 683);
    QPainter p(&image);
    setup(p);
    p.fillRect(area(image), vertical(area(image), QColor(0x19, 0x1d, 0x22), QColor(0x13, 0x15, 0x19)));

    // title strip: the whole of it drags the window
    p.fillRect(QRectF(0, 0, 1229, 32), vertical(QRectF(0, 0, 1229, 32), ink::titleTop, ink::titleBottom));
    QLinearGradient rule(QPointF(0, 0), QPointF(1229, 0));
    rule.setColorAt(0, alpha(ink::accent, 230));
    rule.setColorAt(0.5, alpha(ink::accent, 120));
    rule.setColorAt(1, alpha(ink::accent, 40));
    p.fillRect(QRectF(0, 32, 1229, 1), rule);
    {
        // small mark left of the title label (which starts at x = 100)
        const QRectF badge(12, 7, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(badge, QColor(0x2f, 0x37, 0x42), QColor(0x1a, 0x1e, 0x24)));
        p.drawRoundedRect(badge, 4, 4);
        for (int i = 0; i < 3; ++i) {
            const double h = (i == 1 ? 10 : 6);
            p.setBrush(ink::accentLight);
            p.drawRoundedRect(QRectF(badge.left() + 4 + i * 4, badge.bottom() - 4 - h, 2.4, h), 1.2, 1.2);
        }
    }
    // separator between the option button (1034 .. 1095) and the window buttons (1121 ..)
    p.setPen(QPen(ink::hairline, 1));
    p.drawLine(QPointF(1108.5, 8), QPointF(1108.5, 24));

    // brand row between the title strip and the decks
    wordMark(p, QRectF(12, 36, 120, 24), 17, QColor(0x8a, 0x94, 0x9f), Qt::AlignLeft | Qt::AlignVCenter);
    QLinearGradient rail(QPointF(104, 0), QPointF(1225, 0));
    rail.setColorAt(0, alpha(ink::accent, 150));
    rail.setColorAt(1, alpha(ink::accent, 0));
    p.fillRect(QRectF(104, 48, 1121, 1), rail);

    // left deck: connection and volume, then the eight modes with Save and Call
    panel(p, QRectF(4, 64, 348, 107), 5);
    p.setPen(QPen(ink::hairline, 1));
    p.drawLine(QPointF(159.5, 72), QPointF(159.5, 163));
    p.setPen(QPen(alpha(Qt::white, 8), 1));
    p.drawLine(QPointF(160.5, 72), QPointF(160.5, 163));
    recess(p, QRectF(167, 69, 182, 63), 5, QColor(0x15, 0x18, 0x1c)); // the eight mode buttons
    recess(p, QRectF(8, 140, 140, 27), 4, QColor(0x17, 0x1a, 0x1f));  // under the volume fader

    // channel strips: a card each, header row (name) above the phase / mute / level row
    for (int i = 0; i < 6; ++i) {
        const QRectF r(358 + 145 * i, 64, 142, 107);
        card(p, r);
        hline(p, r.left() + 6, r.right() - 6, r.top() + 33);
        recess(p, QRectF(r.left() + 3, r.top() + 78, 136, 25), 4, QColor(0x18, 0x1c, 0x21));
    }

    // delay page (0, 172) .. (408, 680)
    {
        const QPointF o(0, 172);
        panel(p, QRectF(4, 176, 400, 500));
        hline(p, 12, 396, o.y() + 40);
        cabin(p, o);
        hline(p, 12, 396, o.y() + 462);
    }

    // equaliser page (408, 172) .. (1229, 680)
    {
        const QPointF o(408, 172);
        panel(p, QRectF(412, 176, 813, 500));
        // the response graph fills (10, 13) .. (814, 275); its frame sits just outside
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Qt::white, 14));
        p.drawRoundedRect(QRectF(o.x() + 7, o.y() + 10, 810, 269), 4, 4);
        p.setBrush(ink::wellEdge);
        p.drawRoundedRect(QRectF(o.x() + 7, o.y() + 10, 810, 268), 4, 4);
        p.fillRect(QRectF(o.x() + 10, o.y() + 13, 804, 262), QColor(0x0a, 0x0c, 0x0f));

        // crossover panel (titles at 78, 303; columns at 25 and 128, 70 wide)
        card(p, QRectF(o.x() + 12, o.y() + 287, 203, 214), 5);
        hline(p, o.x() + 20, o.x() + 207, o.y() + 328);
        p.setPen(QPen(ink::hairline, 1));
        p.drawLine(QPointF(o.x() + 113.5, o.y() + 336), QPointF(o.x() + 113.5, o.y() + 494));

        // band table: titles at 232, bands at 273 + 54 b (47 wide), sliders 406 .. 481
        card(p, QRectF(o.x() + 224, o.y() + 287, 590, 214), 5);
        hline(p, o.x() + 232, o.x() + 806, o.y() + 322);
        for (int b = 0; b < 10; ++b) {
            const QRectF column(o.x() + 270 + 54 * b, o.y() + 324, 53, 175);
            if (b % 2 == 0)
                p.fillRect(column, alpha(Qt::white, 7));
        }
        for (double y : {344.0, 364.0, 384.0, 404.0})
            hline(p, o.x() + 232, o.x() + 806, o.y() + y, alpha(ink::hairline, 150));
    }
    return image;
}

void drawAll()
{
    save(appIcon(), ART_APP_ICON);
    save(skinPicture(), ART_SKIN, true);
    save(progressPicture(false), ART_PROGRESS_EMPTY, true);
    save(progressPicture(true), ART_PROGRESS_FULL, true);

    save(captionStrip(47, ink::danger, drawClose), ART_CLOSE_BUTTON);
    save(captionStrip(28, ink::accent, drawMinimise), ART_MINIMISE_BUTTON);
    save(captionStrip(28, ink::accent, drawMaximise), ART_MAXIMISE_BUTTON);
    save(buttonStrip(66, 24, Face::Alert, Face::On), ART_CONNECTION_BUTTON);
    save(comboFace(70, 24), ART_LIST_FACE);
    save(buttonStrip(42, 23, Face::Slate, Face::On), ART_PHASE_BUTTON);
    save(muteStrip(), ART_MUTE_BUTTON);
    save(faderSheet(181, 34, FADER_STYLE_LEVEL, false, {7, false, true}), ART_LEVEL_FADER);
    save(faderSheet(36, 212, 0, true, {5, false, false}), ART_SPARE_FADER);
    save(buttonStrip(38, 23, Face::Off, Face::Slate), ART_SPARE_BUTTON);
    save(lampStrip(), ART_BAND_SWITCH);
    save(buttonStrip(82, 25, Face::Off, Face::On), ART_PAGE_BUTTON);
    save(comboFace(70, 15), ART_SMALL_LIST_FACE);
    save(checkStrip(), ART_CHECK_BOX);
    save(iconStrip(73, 64, linkIcon), ART_LINK_ICON);
    save(iconStrip(73, 64, returnIcon), ART_RETURN_ICON);
    save(faderSheet(44, 288, FADER_STYLE_DELAY, true, {7, false, false}), ART_DELAY_FADER);
    save(faderSheet(80, 219, FADER_STYLE_EQUALISER, true, {9, true, false}), ART_EQUALISER_FADER);
    save(graphPanel(), ART_GRAPH_PANEL);
    save(sliderPieces(), ART_SLIDER_PIECES);
    save(buttonStrip(86, 27, Face::Off, Face::On), ART_MODE_ACTION_BUTTON);
    save(buttonStrip(21, 21, Face::Off, Face::On), ART_MODE_BUTTON);
    save(buttonStrip(61, 20, Face::Off, Face::On), ART_OPTION_BUTTON);
    save(speakerStrip(33, 23, 3), ART_SPEAKER_UP);
    save(speakerStrip(23, 33, 0), ART_SPEAKER_RIGHT);
    save(speakerStrip(23, 33, 1), ART_SPEAKER_LEFT);
    save(speakerStrip(33, 23, 2), ART_SPEAKER_DOWN);
    save(buttonStrip(69, 23, Face::Off, Face::On), ART_GROUP_BUTTON);
    save(captionStrip(28, ink::accent, drawUndo), ART_UNDO_BUTTON);
    save(captionStrip(28, ink::accent, drawRedo), ART_REDO_BUTTON);
    save(buttonStrip(30, 20, Face::Off, Face::On), ART_TUNING_BUTTON);
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvt330-artwork <output folder>\n");
        return 2;
    }
    gOutput = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(gOutput)) {
        std::fprintf(stderr, "mvt330-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    // Every picture at 1x, then at 2x.
    for (gScale = 1; gScale <= 2; ++gScale)
        drawAll();
    return 0;
}
