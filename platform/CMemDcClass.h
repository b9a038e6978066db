// One off-screen picture with an extent, and the operations that grow it, copy into it and
// stretch into it. Pages and custom controls compose the main window's skin and their own
// frames in such pictures before anything reaches the screen; every position is in the
// top-level window's client coordinates.
#pragma once

#include <QImage>
#include <QRect>

class CMemDcClass {
public:
    // Empty: no picture, extent (0, 0, 0, 0).
    CMemDcClass();
    // A picture of the rectangle's size; extent = the rectangle.
    explicit CMemDcClass(const QRect &rect);
    // The skin picture, ART_SKIN; an empty picture when the resource is missing.
    struct Skin {};
    explicit CMemDcClass(Skin);
    virtual ~CMemDcClass() = default;

    // A new (right - left) x (bottom - top) picture, light grey (240, 240, 240) with a
    // one-pixel black border drawn at (left, top, right, bottom). Nothing happens for an
    // empty or negative size.
    void Recreate(int left, int top, int right, int bottom);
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

    QImage &Image() { return image_; }
    const QImage &Image() const { return image_; }

private:
    QImage image_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
