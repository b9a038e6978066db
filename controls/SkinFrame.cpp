// Frames, background capture and composition for the skinned controls.
#include "controls/SkinFrame.h"

#include "platform/CMemDcClass.h"
#include "platform/Resources.h"

#include <QPainter>
#include <QWidget>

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

void captureBackground(QImage &frame, const CMemDcClass *owner, const QRect &topLevelRect)
{
    frame.fill(noOwnerBackground());
    if (!owner || owner->IsEmpty())
        return;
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, frame.devicePixelRatio() != target.DevicePixelRatio());
    painter.drawImage(QRectF(position, frame.deviceIndependentSize()), frame, QRectF(frame.rect()));
}

void paintFrame(QWidget *control, const QImage &frame)
{
    if (frame.isNull())
        return;
    QPainter painter(control);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), frame);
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
