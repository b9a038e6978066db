// PNG resources through the Qt resource system.
#include "platform/Resources.h"

#include <map>
#include <utility>

namespace {

QImage decode(int id, int scale)
{
    QImage image;
    if (!image.load(PngResourcePath(id, scale), "PNG"))
        return QImage();
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With ratio 2, a picture of 200 by 100 pixels measures 100 by 50 in design units.
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

QString PngResourcePath(int id, int scale)
{
    return scale == 1 ? QStringLiteral(":/png/%1.png").arg(id) : QStringLiteral(":/png/%1@%2x.png").arg(id).arg(scale);
}

bool LoadPngResource(int id, QImage &slot)
{
    QImage image = decode(id, 1);
    if (image.isNull())
        return false;
    slot = std::move(image);
    return true;
}

int ArtworkScale(qreal devicePixelRatio)
{
    return devicePixelRatio > 1.0 ? 2 : 1;
}

QImage ArtworkImage(int id, qreal devicePixelRatio)
{
    // Shared by every control on the user-interface thread; a handful of pictures per scale.
    static std::map<std::pair<int, int>, QImage> decoded;
    const int scale = ArtworkScale(devicePixelRatio);
    const auto key = std::make_pair(id, scale);
    auto found = decoded.find(key);
    if (found == decoded.end()) {
        QImage image = decode(id, scale);
        // The call with ratio 1.0 selects scale 1, so it recurses only once. It also stores the
        // picture under that scale, and both entries share the same pixels.
        if (image.isNull() && scale != 1)
            image = ArtworkImage(id, 1.0);
        // A null image is stored too, so an id without a picture is not looked up in the resources
        // again.
        found = decoded.emplace(key, std::move(image)).first;
    }
    return found->second;
}

QImage DecodeArtwork(int id, qreal devicePixelRatio)
{
    const int scale = ArtworkScale(devicePixelRatio);
    QImage image = decode(id, scale);
    // Bypasses the map in ArtworkImage, so the pixels are freed when the caller's last copy goes.
    return image.isNull() && scale != 1 ? decode(id, 1) : image;
}

ArtworkPicture::ArtworkPicture(const QImage &image)
    : image_(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
}

const QImage &ArtworkPicture::For(qreal devicePixelRatio)
{
    // scale_ starts at 0, which matches neither 1 nor 2, so the first drawing loads the picture.
    // An object made from an image has id_ 0 and never reloads.
    if (id_ != 0 && scale_ != ArtworkScale(devicePixelRatio)) {
        scale_ = ArtworkScale(devicePixelRatio);
        image_ = ArtworkImage(id_, devicePixelRatio);
    }
    return image_;
}
