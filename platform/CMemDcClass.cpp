// Off-screen pictures on QImage (premultiplied ARGB, the format QPainter draws fastest).
#include "platform/CMemDcClass.h"

#include "platform/ArtworkIds.h"
#include "platform/Resources.h"

#include <QPainter>

namespace {
constexpr QImage::Format IMAGE_FORMAT = QImage::Format_ARGB32_Premultiplied;
} // namespace

CMemDcClass::CMemDcClass() = default;

CMemDcClass::CMemDcClass(const QRect &rect)
    : image_(rect.size().expandedTo(QSize(1, 1)), IMAGE_FORMAT), left_(rect.left()), top_(rect.top()),
      right_(rect.left() + rect.width()), bottom_(rect.top() + rect.height())
{
    image_.fill(Qt::black);
}

CMemDcClass::CMemDcClass(Skin)
{
    if (LoadPngResource(ART_SKIN, image_)) {
        right_ = image_.width();
        bottom_ = image_.height();
    }
}

void CMemDcClass::Recreate(int left, int top, int right, int bottom)
{
    if (right - left <= 0 || bottom - top <= 0)
        return;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    image_ = QImage(right - left, bottom - top, IMAGE_FORMAT);
    image_.fill(QColor(240, 240, 240));
    QPainter painter(&image_);
    painter.setPen(QPen(Qt::black, 1));
    // The border runs along the rectangle's inside edges, as a one-pixel pen draws it.
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void CMemDcClass::Draw(const CMemDcClass &source, int x, int y, int right, int bottom)
{
    if (bottom_ < bottom || right_ < right)
        Recreate(x, y, right, bottom);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
    if (image_.isNull() || source.image_.isNull())
        return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), source.image_, QRect(0, 0, right - x, bottom - y));
}

void CMemDcClass::StretchDraw(const CMemDcClass &source, const QRect &destination, const QRect &sourceRect)
{
    const int right = destination.left() + destination.width();
    const int bottom = destination.top() + destination.height();
    if (bottom_ < bottom || right_ < right)
        Recreate(destination.left(), destination.top(), right, bottom);
    right_ = right;
    bottom_ = bottom;
    if (image_.isNull() || source.image_.isNull())
        return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, destination.size() != sourceRect.size());
    painter.drawImage(destination, source.image_, sourceRect);
}
