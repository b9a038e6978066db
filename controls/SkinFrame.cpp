// Frames, background capture and composition for the skinned controls.
#include "controls/SkinFrame.h"

#include "platform/CMemDcClass.h"
#include "platform/Resources.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace skin {

QRect topLevelRect(const QWidget *control)
{
    const QWidget *top = control->window();
    const QPoint origin = top == control ? QPoint(0, 0) : control->mapTo(top, QPoint(0, 0));
    return QRect(origin, control->size());
}

QImage newFrame(const QWidget *control)
{
    const qreal ratio = control->devicePixelRatioF();
    const QSize size = control->size().expandedTo(QSize(1, 1));
    QImage frame((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    return frame;
}

bool frameOutdated(const QImage &frame, const QWidget *control)
{
    return frame.isNull() || frame.devicePixelRatio() != control->devicePixelRatioF() ||
           frame.deviceIndependentSize().toSize() != control->size().expandedTo(QSize(1, 1));
}

QPoint deviceOrigin(const QPoint &topLevelPosition, qreal ratio)
{
    return QPoint(int(std::lround(topLevelPosition.x() * ratio)), int(std::lround(topLevelPosition.y() * ratio)));
}

void useWindowPixels(QPainter &painter, const QWidget *widget, qreal ratio)
{
    // logical = (window pixel - the widget's corner in window pixels) / ratio
    const QPointF corner = QPointF(topLevelRect(widget).topLeft()) * ratio;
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
    const QRect pixels = QRectF(corner, QSizeF(area.size()) * ratio).toAlignedRect();
    painter.save();
    useWindowPixels(painter, widget, ratio);
    painter.drawImage(QRectF(pixels), skin.Image(), QRectF(pixels));
    painter.restore();
}

void captureBackground(QImage &frame, const CMemDcClass *owner, const QRect &topLevelRect)
{
    frame.fill(noOwnerBackground());
    if (!owner || owner->IsEmpty())
        return;
    const qreal ratio = frame.devicePixelRatio();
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
    const QRectF source = wanted.intersected(QRectF(owner->LogicalRect()));
    if (source.isEmpty())
        return;
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A skin made at the frame's ratio is copied pixel for pixel; any other is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, frame.devicePixelRatio() != owner->DevicePixelRatio());
    painter.drawImage(source.translated(-wanted.topLeft()), owner->Image(), PictureRect(owner->Image(), source));
}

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
    painter.drawImage(QRectF(deviceOrigin(topLevelRect(control).topLeft(), ratio), frame.size()), frame,
                      QRectF(frame.rect()));
}

int textFlags(int format)
{
    int flags = Qt::TextDontClip;
    flags |= (format & FormatCentre) ? Qt::AlignHCenter : (format & FormatRight) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & FormatVCentre) ? Qt::AlignVCenter : (format & FormatBottom) ? Qt::AlignBottom : Qt::AlignTop;
    flags |= (format & FormatSingleLine) ? Qt::TextSingleLine : Qt::TextWordWrap;
    return flags;
}

void drawTextTwice(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    painter.drawText(box, flags, text);
    painter.drawText(box, flags, text);
}

} // namespace skin
