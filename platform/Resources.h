// Pictures compiled into the program, found by their numeric resource id. Every picture exists
// twice: <id>.png at its design size and <id>@2x.png drawn at twice that size, for screens with
// a device pixel ratio above 1.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

// ":/png/<id>.png", or ":/png/<id>@2x.png" for scale 2.
QString PngResourcePath(int id, int scale = 1);
// Decodes the picture with that id (design size) into slot. A missing or unreadable picture
// leaves the slot unchanged and returns false.
bool LoadPngResource(int id, QImage &slot);

// The picture size that fits a device pixel ratio: 1 up to ratio 1, 2 above it. A fractional
// ratio (1.25, 1.5) takes the larger picture, which painters scale down.
int ArtworkScale(qreal devicePixelRatio);
// The picture with that id for a device pixel ratio: the design-size one, or the one drawn at
// twice the size with its device pixel ratio set to 2, so that painters place it and
// deviceIndependentSize() measures it in design pixels. Pictures are decoded once per scale
// and shared; a picture of the other scale is decoded only when a ratio asks for it. A null
// image when the id has no picture; a missing 2x picture falls back to the design-size one.
QImage ArtworkImage(int id, qreal devicePixelRatio);
// The same picture decoded anew and kept by nobody but the caller, for a large picture that is
// held only while it is needed (the skin: some 13 MB at scale 2).
QImage DecodeArtwork(int id, qreal devicePixelRatio);

// A rectangle of a picture given in design pixels, in the picture's own pixels: the source
// rectangle QPainter::drawImage takes.
inline QRectF PictureRect(const QImage &picture, const QRectF &design)
{
    const qreal r = picture.devicePixelRatio();
    return QRectF(design.x() * r, design.y() * r, design.width() * r, design.height() * r);
}

// A picture of the artwork that follows the device pixel ratio it is drawn at. Made from an id,
// it takes ArtworkImage for the ratio of each drawing and keeps it until a drawing needs the
// other scale; made from an image, it draws that image at every ratio.
class ArtworkPicture {
public:
    ArtworkPicture() = default;
    explicit ArtworkPicture(int id) : id_(id) {}
    explicit ArtworkPicture(const QImage &image);

    // The picture to draw at that ratio; null when there is none.
    const QImage &For(qreal devicePixelRatio);

private:
    int id_ = 0;
    int scale_ = 0; // of the image held for an id; 0 before the first drawing
    QImage image_;
};
