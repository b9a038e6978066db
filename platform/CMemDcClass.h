// One off-screen picture with an extent, and the operations that grow it, copy into it and
// stretch into it. Pages and custom controls compose the main window's skin and their own
// frames in such pictures before anything reaches the screen; every position is in the
// top-level window's client coordinates.
//
// A picture has a device pixel ratio: it holds extent x ratio pixels, and every position, extent
// and rectangle of the operations stays in logical pixels, so a picture made at a screen's ratio
// is drawn at that screen's resolution without anything else changing.
#pragma once

#include <QImage>
#include <QRect>

class CMemDcClass {
public:
    // Empty: no picture, extent (0, 0, 0, 0).
    CMemDcClass();
    // A picture of the rectangle's size at a device pixel ratio; extent = the rectangle.
    explicit CMemDcClass(const QRect &rect, qreal devicePixelRatio = 1.0);
    // The skin picture, ART_SKIN, drawn for the device pixel ratio and decoded for this picture
    // alone (DecodeArtwork), so that letting it go frees it; extent = its design size. An empty
    // picture when the resource is missing.
    struct Skin {};
    explicit CMemDcClass(Skin, qreal devicePixelRatio = 1.0);
    virtual ~CMemDcClass() = default;

    // A new (right - left) x (bottom - top) picture, light grey (240, 240, 240) with a
    // one-pixel black border drawn at (left, top, right, bottom). Nothing happens for an
    // empty or negative size. The picture keeps its device pixel ratio unless one is given.
    void Recreate(int left, int top, int right, int bottom);
    void Recreate(int left, int top, int right, int bottom, qreal devicePixelRatio);
    // Grows the picture to at least (right, bottom) (recreating it, which loses the content)
    // and copies (right - x) x (bottom - y) pixels from the source's (0, 0) to (x, y).
    void Draw(const CMemDcClass &source, int x, int y, int right, int bottom);
    // Grows the picture to the destination when needed, then stretches the source rectangle
    // of the source into the destination rectangle.
    void StretchDraw(const CMemDcClass &source, const QRect &destination, const QRect &sourceRect);

    // Extent as left, top, right, bottom.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    bool IsEmpty() const { return image_.isNull(); }
    qreal DevicePixelRatio() const { return ratio_; }
    // The whole picture in logical pixels.
    QRect LogicalRect() const;

    QImage &Image() { return image_; }
    const QImage &Image() const { return image_; }

private:
    QImage image_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    qreal ratio_ = 1.0;
};
