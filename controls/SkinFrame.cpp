// Frames, background capture and composition for the skinned controls.
#include "controls/SkinFrame.h"

#include "platform/CMemDcClass.h"
#include "platform/Resources.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skin {

// The window itself sits at (0, 0); any other control has its corner mapped through its parents.
// The result is in logical pixels, before any device pixel ratio.
QRect topLevelRect(const QWidget *control)
{
    const QWidget *top = control->window();
    const QPoint origin = top == control ? QPoint(0, 0) : control->mapTo(top, QPoint(0, 0));
    return QRect(origin, control->size());
}

// An empty control is widened to 1 x 1, so that its zero size does not make a null image. The
// device size is rounded: a width of 101 at ratio 1.25 is 126.25 and becomes 126 pixels.
QImage unfilledFrame(const QWidget *control)
{
    const qreal ratio = control->devicePixelRatioF();
    const QSize size = control->size().expandedTo(QSize(1, 1));
    QImage frame((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    return frame;
}

QImage newFrame(const QWidget *control)
{
    QImage frame = unfilledFrame(control);
    frame.fill(Qt::transparent);
    return frame;
}

bool frameOutdated(const QImage &frame, const QWidget *control)
{
    // Sizes are compared after rounding back to logical pixels, because the device size was
    // rounded: 126 pixels at 1.25 are 100.8, which gives the control's 101 again. The 1 x 1
    // minimum must match unfilledFrame, or an empty control would be outdated at every check.
    return frame.isNull() || frame.devicePixelRatio() != control->devicePixelRatioF() ||
           frame.deviceIndependentSize().toSize() != control->size().expandedTo(QSize(1, 1));
}

QPoint deviceOrigin(const QPoint &topLevelPosition, qreal ratio)
{
    // lround takes halves away from zero: a corner at 3 with ratio 1.5 is 4.5 and becomes device
    // pixel 5.
    return QPoint(int(std::lround(topLevelPosition.x() * ratio)), int(std::lround(topLevelPosition.y() * ratio)));
}

void useWindowPixels(QPainter &painter, const QWidget *widget, qreal ratio)
{
    // logical = (window pixel - the widget's corner in window pixels) / ratio
    const QPointF corner = QPointF(topLevelRect(widget).topLeft()) * ratio;
    // Replaces the painter's transform instead of adding to it; the translation applies first,
    // then the scale, which the painter's own ratio cancels. The corner stays unrounded: with a
    // corner at 4.5, window pixel 5 lands half a device pixel inside the widget.
    painter.setWorldTransform(QTransform::fromTranslate(-corner.x(), -corner.y()) *
                              QTransform::fromScale(1 / ratio, 1 / ratio));
}

void paintSkin(QPainter &painter, const QWidget *widget, const CMemDcClass &skin, const QRect &area)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QPointF corner = QPointF(topLevelRect(widget).topLeft() + area.topLeft()) * ratio;
    if (skin.DevicePixelRatio() != ratio) {
        // Not made for this screen (yet): stretched.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(area), skin.Image(),
                          PictureRect(skin.Image(), QRectF(area.translated(topLevelRect(widget).topLeft()))));
        return;
    }
    // Widened to whole device pixels, so that pixels the area covers only in part are painted too:
    // 4.5 to 19.5 becomes 4 to 20. One rectangle serves as target and source because both count
    // from the window's corner.
    const QRect pixels = QRectF(corner, QSizeF(area.size()) * ratio).toAlignedRect();
    painter.save();
    useWindowPixels(painter, widget, ratio);
    painter.drawImage(QRectF(pixels), skin.Image(), QRectF(pixels));
    painter.restore();
}

void captureBackground(QImage &frame, const CMemDcClass *owner, const QRect &topLevelRect)
{
    const qreal ratio = frame.devicePixelRatio();
    // Raw bytes can be copied only between images of the same format, four bytes a pixel, at the
    // same ratio; anything else goes through a painter below.
    if (owner && !owner->IsEmpty() && owner->DevicePixelRatio() == ratio && owner->Image().format() == frame.format() &&
        frame.depth() == 32) {
        // The skin's own pixels from the frame's place on the window's device pixels, row by
        // row (what a painter copying them would do, without making a painter for every frame);
        // only what lies beyond the skin is filled grey.
        const QRect pixels(deviceOrigin(topLevelRect.topLeft(), ratio), frame.size());
        // Keeps the copy inside both images. A frame 10 pixels wide that starts at x = -3 takes
        // skin columns 0 to 6 and receives them from its column 3 on.
        const QRect source = pixels.intersected(owner->Image().rect());
        if (source != pixels)
            frame.fill(noOwnerBackground());
        if (source.isEmpty())
            return;
        const QImage &skin = owner->Image();
        const qsizetype rowBytes = qsizetype(source.width()) * 4;
        // The bottom() of a QRect is its last row, not the one after it, hence <=.
        for (int y = source.top(); y <= source.bottom(); ++y)
            std::memcpy(frame.scanLine(y - pixels.top()) + qsizetype(source.left() - pixels.left()) * 4,
                        skin.constScanLine(y) + qsizetype(source.left()) * 4, size_t(rowBytes));
        return;
    }
    frame.fill(noOwnerBackground());
    if (!owner || owner->IsEmpty())
        return;
    if (owner->DevicePixelRatio() == ratio) {
        // The skin's own pixels from the frame's place on the window's device pixels.
        const QRect pixels(deviceOrigin(topLevelRect.topLeft(), ratio), frame.size());
        const QRect source = pixels.intersected(owner->Image().rect());
        if (source.isEmpty())
            return;
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(QRectF(source.translated(-pixels.topLeft())), owner->Image(), QRectF(source));
        return;
    }
    // The whole frame, which at a fractional ratio reaches a part of a logical pixel beyond the
    // control's size: its last row and column of device pixels take the skin too.
    const QRectF wanted(QPointF(topLevelRect.topLeft()), frame.deviceIndependentSize());
    // Logical coordinates, since the ratios differ here. Target and source are cut alike, so a
    // frame the skin covers in part keeps that part in place and stays grey elsewhere.
    const QRectF source = wanted.intersected(QRectF(owner->LogicalRect()));
    if (source.isEmpty())
        return;
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A skin made at the frame's ratio is copied pixel for pixel; any other is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, frame.devicePixelRatio() != owner->DevicePixelRatio());
    painter.drawImage(source.translated(-wanted.topLeft()), owner->Image(), PictureRect(owner->Image(), source));
}

// The frame already holds its background, so it replaces the target's pixels instead of blending.
// At equal ratios it goes to the rounded deviceOrigin, the pixels captureBackground reads from;
// otherwise it is scaled into its logical place.
void renderFrameTo(CMemDcClass &target, const QPoint &position, const QImage &frame)
{
    if (target.IsEmpty() || frame.isNull())
        return;
    QPainter painter(&target.Image());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = frame.devicePixelRatio();
    if (target.DevicePixelRatio() == ratio) {
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(QRectF(deviceOrigin(position, ratio), frame.size()), frame, QRectF(frame.rect()));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(position, frame.deviceIndependentSize()), frame, QRectF(frame.rect()));
}

void paintFrame(QWidget *control, const QImage &frame)
{
    if (frame.isNull())
        return;
    QPainter painter(control);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = frame.devicePixelRatio();
    useWindowPixels(painter, control, ratio);
    // Placed at the rounded origin the skin was taken from, not at the widget's own corner: with
    // the corner at 4.5 the frame begins at window pixel 5.
    painter.drawImage(QRectF(deviceOrigin(topLevelRect(control).topLeft(), ratio), frame.size()), frame,
                      QRectF(frame.rect()));
}

// Centre wins over right, and vertical centre over bottom, when both bits are set. 0 gives left,
// top and wrapped; 0x25 gives a single line centred both ways.
int textFlags(int format)
{
    int flags = Qt::TextDontClip;
    flags |= (format & FormatCentre) ? Qt::AlignHCenter : (format & FormatRight) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & FormatVCentre) ? Qt::AlignVCenter : (format & FormatBottom) ? Qt::AlignBottom : Qt::AlignTop;
    flags |= (format & FormatSingleLine) ? Qt::TextSingleLine : Qt::TextWordWrap;
    return flags;
}

// The second pass blends over the first: with an opaque pen an edge pixel half covered ends at
// three quarters, while fully covered pixels stay as they are.
void drawTextTwice(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    painter.drawText(box, flags, text);
    painter.drawText(box, flags, text);
}

namespace {

// The flags the format bits make (textFlags); the layout below does what Qt does for them.
constexpr int LAID_OUT_FLAGS =
    Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextDontClip | Qt::TextSingleLine | Qt::TextWordWrap;

// One character that drawText may treat specially, such as a line break, a tab or an ampersand, is
// enough to refuse the whole text: "A&B" is left to Qt.
bool plainText(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == u'&' || c == QChar(ushort(0x9c)) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c.direction() == QChar::DirR ||
            c.direction() == QChar::DirAL)
            return false;
    return true;
}

} // namespace

TextBlock::TextBlock() = default;
TextBlock::~TextBlock() = default;

// Works in two stages: the layout depends on text, font, resolution and direction, the line breaks
// only on the line width. After true, layout_, width_ and height_ describe this text; after false
// they may belong to an earlier one and must not be used.
bool TextBlock::lay(const QFont &font, int dpiX, int dpiY, Qt::LayoutDirection direction, qreal boxWidth, int flags,
                    const QString &text)
{
    const Qt::Alignment horizontal = Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
    if ((flags & ~LAID_OUT_FLAGS) || !(flags & Qt::TextDontClip) || text.isEmpty() ||
        (horizontal != Qt::AlignLeft && horizontal != Qt::AlignHCenter && horizontal != Qt::AlignRight) ||
        font.underline() || font.strikeOut() || font.overline())
        return false;
    if (direction == Qt::RightToLeft)
        return false;
    if (!layout_ || text != text_ || font != font_ || dpiX != dpiX_ || dpiY != dpiY_ || direction != direction_) {
        if (!plainText(text))
            return false;
        text_ = text;
        font_ = font;
        dpiX_ = dpiX;
        dpiY_ = dpiY;
        direction_ = direction;
        layout_ = std::make_unique<QTextLayout>(text, font);
        // Keeps the shaped glyphs after endLayout, so that repeated draws do not shape the text
        // again.
        layout_->setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(direction);
        // Lines are laid out from the left whatever the flags say; DrawTwice shifts each one, so a
        // new alignment needs no new lines.
        option.setAlignment(Qt::AlignLeft);
        layout_->setTextOption(option);
        // No line width computed below is negative, so this forces the lines to be made again.
        lineWidth_ = -1;
    }
    // Wrapped text breaks at the box's width; other text is never broken.
    const qreal lineWidth = (flags & Qt::TextWordWrap) ? std::max<qreal>(0, boxWidth) : qreal(0x01000000);
    // Text that does not wrap has a constant line width, so resizing its box keeps the lines.
    if (lineWidth == lineWidth_)
        return true;
    lineWidth_ = lineWidth;
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading, width = 0;
    layout_->beginLayout();
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height); // lines on whole pixels
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
    }
    layout_->endLayout();
    width_ = width;
    height_ = height;
    return true;
}

QRectF TextBlock::BoundingRect(const QFont &font, const QPaintDevice *device, const QRectF &box, int flags,
                               const QString &text)
{
    const QFont resolved(font, device);
    if (!lay(resolved, device->logicalDpiX(), device->logicalDpiY(), Qt::LeftToRight, box.width(), flags, text))
        return QFontMetricsF(font, device).boundingRect(box, flags, text);
    // width_ is that of the widest line. Text 40 wide centred in a box of 100 starts at 30; text
    // 120 wide starts at -10 and juts out on both sides.
    const qreal x = (flags & Qt::AlignRight)     ? box.width() - width_
                    : (flags & Qt::AlignHCenter) ? (box.width() - width_) / 2
                                                 : 0;
    const qreal y = (flags & Qt::AlignBottom)    ? box.height() - height_
                    : (flags & Qt::AlignVCenter) ? (box.height() - height_) / 2
                                                 : 0;
    return QRectF(box.x() + x, box.y() + y, width_, height_);
}

void TextBlock::DrawTwice(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    const QPaintDevice *device = painter.device();
    if (painter.pen().style() == Qt::NoPen || text.isEmpty())
        return;
    if (!lay(painter.font(), device->logicalDpiX(), device->logicalDpiY(), painter.layoutDirection(), box.width(),
             flags, text)) {
        drawTextTwice(painter, box, flags, text);
        return;
    }
    const qreal y = (flags & Qt::AlignBottom)    ? box.height() - height_
                    : (flags & Qt::AlignVCenter) ? (box.height() - height_) / 2
                                                 : 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < layout_->lineCount(); ++i) {
            const QTextLine line = layout_->lineAt(i);
            const qreal advance = line.horizontalAdvance();
            const qreal x = (flags & Qt::AlignRight)     ? box.width() - advance
                            : (flags & Qt::AlignHCenter) ? (box.width() - advance) / 2
                                                         : 0;
            line.draw(&painter, QPointF(box.x() + x, box.y() + y));
        }
}

} // namespace skin
