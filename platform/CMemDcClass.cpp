// Off-screen pictures on QImage (premultiplied ARGB, the format QPainter draws fastest).
#include "platform/CMemDcClass.h"

#include "platform/ArtworkIds.h"
#include "platform/Resources.h"

#include <QPainter>

namespace {
// Keeps an off-screen image together with an extent in logical pixels and composes other such
// pictures into it. Constructors and Recreate set image, extent and ratio together. Draw and
// StretchDraw first make sure the target is large enough, then copy with a painter, and do no
// painting when either image is null. Growing replaces the image, so content that must survive has
// to be drawn again afterwards.
constexpr QImage::Format IMAGE_FORMAT = QImage::Format_ARGB32_Premultiplied;

QImage newImage(QSize logical, qreal ratio)
{
    // Rounds to whole device pixels and keeps at least one each way: 101 x 51 at ratio 1.25 is
    // 126.25 x 63.75, so 126 x 64.
    QImage image((QSizeF(logical) * ratio).toSize().expandedTo(QSize(1, 1)), IMAGE_FORMAT);
    image.setDevicePixelRatio(ratio);
    return image;
}
} // namespace

CMemDcClass::CMemDcClass() = default;

// An empty rectangle still gets a 1 x 1 image, while the extent keeps the rectangle's own size.
// Right and bottom are exclusive, unlike QRect::right(): left 10 with width 30 gives 40.
CMemDcClass::CMemDcClass(const QRect &rect, qreal devicePixelRatio)
    : image_(newImage(rect.size().expandedTo(QSize(1, 1)), devicePixelRatio)), left_(rect.left()), top_(rect.top()),
      right_(rect.left() + rect.width()), bottom_(rect.top() + rect.height()), ratio_(devicePixelRatio)
{
    image_.fill(Qt::black);
}

CMemDcClass::CMemDcClass(Skin, qreal devicePixelRatio)
{
    image_ = DecodeArtwork(ART_SKIN, devicePixelRatio);
    if (!image_.isNull()) {
        // The ratio comes from the decoded picture, not from the argument, so extent and pixels
        // agree. A null picture leaves extent 0 and ratio 1.
        ratio_ = image_.devicePixelRatio();
        const QSize logical = image_.deviceIndependentSize().toSize();
        right_ = logical.width();
        bottom_ = logical.height();
    }
}

QRect CMemDcClass::LogicalRect() const
{
    return image_.isNull() ? QRect() : QRect(QPoint(0, 0), image_.deviceIndependentSize().toSize());
}

void CMemDcClass::Recreate(int left, int top, int right, int bottom)
{
    Recreate(left, top, right, bottom, ratio_);
}

void CMemDcClass::Recreate(int left, int top, int right, int bottom, qreal devicePixelRatio)
{
    if (right - left <= 0 || bottom - top <= 0)
        return;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    ratio_ = devicePixelRatio;
    image_ = newImage(QSize(right - left, bottom - top), ratio_);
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
    // Source mode overwrites the target's pixels, alpha included, instead of blending over what
    // was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF piece(0, 0, right - x, bottom - y);
    // Equal ratios map pixel to pixel, so smoothing is switched on only when they differ.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, source.ratio_ != ratio_);
    painter.drawImage(piece.translated(x, y), source.image_, PictureRect(source.image_, piece));
}

void CMemDcClass::StretchDraw(const CMemDcClass &source, const QRect &destination, const QRect &sourceRect)
{
    const int right = destination.left() + destination.width();
    const int bottom = destination.top() + destination.height();
    // A picture large enough keeps its memory: a resize drag that shrinks and grows again would
    // otherwise allocate and fault in a new picture at every step.
    const QSize held = image_.deviceIndependentSize().toSize();
    if (held.height() < bottom || held.width() < right)
        Recreate(destination.left(), destination.top(), right, bottom);
    // The extent follows the destination even when the larger image is kept, so Right() and
    // Bottom() can be smaller than LogicalRect() reports.
    right_ = right;
    bottom_ = bottom;
    if (image_.isNull() || source.image_.isNull())
        return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF from = PictureRect(source.image_, QRectF(sourceRect));
    // Compares sizes in device pixels: a destination 100 wide at ratio 1.5 covers 150, and a
    // source piece of exactly that size needs no smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, QSizeF(destination.size()) * ratio_ != from.size());
    painter.drawImage(QRectF(destination), source.image_, from);
}
