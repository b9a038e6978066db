// What every skinned control shares: its place in the top-level window, its private frame,
// the piece of the owner's skin picture under it, the copy into a composed picture and the
// text format bits.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class CMemDcClass;
class QPainter;
class QTextLayout;
class QWidget;

namespace skin {

// Under a control that has no owner background.
inline QColor noOwnerBackground()
{
    return QColor(240, 240, 240);
}

// The control's rectangle in its top-level window's client coordinates.
QRect topLevelRect(const QWidget *control);

// A transparent frame of the control's size for painting at its device pixel ratio; painters
// on it work in logical pixels.
QImage newFrame(const QWidget *control);
// The same frame with its pixels left as they come, for a caller that sets every one of them
// (captureBackground does).
QImage unfilledFrame(const QWidget *control);
// True when the frame no longer fits the control (new size or device pixel ratio).
bool frameOutdated(const QImage &frame, const QWidget *control);

// At a fractional device pixel ratio a control's corner falls inside a device pixel. Frames and
// the skin are therefore placed on whole device pixels of the top-level window: a control's
// frame begins at its corner times the ratio, rounded, takes the skin's pixels from there, and
// is painted there; pages and the window paint the skin's pixels onto the same device pixels.
// Every piece of skin then meets the skin around it without a seam or a shift.
QPoint deviceOrigin(const QPoint &topLevelPosition, qreal ratio);
// Sets a painter on the widget to the top-level window's device pixels, (0, 0) at its client
// area's corner.
void useWindowPixels(QPainter &painter, const QWidget *widget, qreal ratio);
// Paints the skin under a rectangle of the widget (its own coordinates), skin pixel on device
// pixel.
void paintSkin(QPainter &painter, const QWidget *widget, const CMemDcClass &skin, const QRect &area);

// Fills the frame with the owner's skin under the control's top-level rectangle; whatever the
// skin does not cover (or all of it without an owner) becomes light grey (240, 240, 240).
void captureBackground(QImage &frame, const CMemDcClass *owner, const QRect &topLevelRect);

// Block copy of a frame into a composed picture at a position in top-level coordinates.
void renderFrameTo(CMemDcClass &target, const QPoint &position, const QImage &frame);

// Copies a frame to the control on screen (inside paintEvent).
void paintFrame(QWidget *control, const QImage &frame);

// Text format bits shared by the button and the label.
enum TextFormat : int {
    FormatCentre = 0x01,
    FormatRight = 0x02,
    FormatVCentre = 0x04,
    FormatBottom = 0x08,
    FormatSingleLine = 0x20,
};
// Qt alignment and text flags for the format bits: text is never clipped to its box, wraps at
// words unless single-line, and is never trimmed.
int textFlags(int format);

// Draws the text twice at the same place, which darkens the anti-aliased edges into the look
// the skins were designed with.
void drawTextTwice(QPainter &painter, const QRectF &box, int flags, const QString &text);

// A control's text, laid out once and drawn from that layout: QPainter::drawText lays the text
// out (itemises, shapes and breaks it) at every call, and a label measures and draws its text
// three times per frame. Draws and measures exactly as QPainter::drawText and
// QFontMetricsF::boundingRect do with the format bits' flags (always Qt::TextDontClip, not
// right to left); anything else (other flags, line breaks, tabs, decorated fonts) is handed to them.
// The layout is made again when the text, the font or the device resolution changes, and its
// lines when the box width or the flags do.
class TextBlock {
public:
    TextBlock();
    ~TextBlock();
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    // As QFontMetricsF(font, device).boundingRect(box, flags, text).
    QRectF BoundingRect(const QFont &font, const QPaintDevice *device, const QRectF &box, int flags,
                        const QString &text);
    // As drawTextTwice(painter, box, flags, text) with the painter's font and pen.
    void DrawTwice(QPainter &painter, const QRectF &box, int flags, const QString &text);

private:
    // False when the text or flags need QPainter's own handling.
    bool lay(const QFont &font, int dpiX, int dpiY, Qt::LayoutDirection direction, qreal boxWidth, int flags,
             const QString &text);

    std::unique_ptr<QTextLayout> layout_;
    QString text_;
    QFont font_;
    int dpiX_ = 0, dpiY_ = 0;
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    qreal lineWidth_ = -1;
    qreal width_ = 0, height_ = 0; // of the laid-out lines
};

} // namespace skin
