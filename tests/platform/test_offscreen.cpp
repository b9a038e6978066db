// Off-screen pictures: growth, the grey default with its border, copies and stretches.
#include "platform/CMemDcClass.h"

#include <gtest/gtest.h>

namespace {
// A new QImage has undefined pixels until it is filled. The format matters as well, since QImage
// equality compares it.
QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}
} // namespace

TEST(OffscreenPicture, DrawIntoEmptyCreatesGreyPictureWithBlackBorder)
{
    CMemDcClass empty, target;
    target.Draw(empty, 0, 0, 800, 600);
    ASSERT_EQ(target.Image().size(), QSize(800, 600));
    EXPECT_EQ(target.Right(), 800);
    EXPECT_EQ(target.Bottom(), 600);
    const QImage &image = target.Image();
    // The four corners and two points along the edges are black, while (1, 1) and (798, 598) are
    // already grey, so the border is one pixel wide.
    for (QPoint border :
         {QPoint(0, 0), QPoint(799, 0), QPoint(0, 599), QPoint(799, 599), QPoint(400, 0), QPoint(0, 300)})
        EXPECT_EQ(image.pixelColor(border), QColor(Qt::black)) << border.x() << "," << border.y();
    for (QPoint inside : {QPoint(1, 1), QPoint(400, 300), QPoint(798, 598)})
        EXPECT_EQ(image.pixelColor(inside), QColor(240, 240, 240)) << inside.x() << "," << inside.y();
}

TEST(OffscreenPicture, SmallerDrawKeepsThePictureLargerOneRecreatesIt)
{
    CMemDcClass source;
    source.Image() = filled(300, 200, Qt::red);
    CMemDcClass target;
    target.Draw(source, 0, 0, 300, 200);
    EXPECT_EQ(target.Image().pixelColor(150, 100), QColor(Qt::red));

    CMemDcClass blue;
    blue.Image() = filled(50, 50, Qt::blue);
    // The blue square covers 10 to 59 both ways, so (20, 20) turns blue and (150, 150) stays red.
    target.Draw(blue, 10, 10, 60, 60);
    EXPECT_EQ(target.Image().size(), QSize(300, 200));
    EXPECT_EQ(target.Image().pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(target.Image().pixelColor(150, 150), QColor(Qt::red)) << "content outside the copy stays";

    // 400 by 250 exceeds the 300 by 200 picture, so a new one is made. Blue fills only its corner,
    // and (300, 200) shows the grey default.
    target.Draw(blue, 0, 0, 400, 250);
    EXPECT_EQ(target.Image().size(), QSize(400, 250));
    EXPECT_EQ(target.Image().pixelColor(300, 200), QColor(240, 240, 240)) << "recreating loses the content";
}

TEST(OffscreenPicture, StretchCopiesOneToOneAtEqualSizeAndScalesOtherwise)
{
    CMemDcClass skin;
    skin.Image() = filled(1229, 683, Qt::darkGray);
    {
        QImage &image = skin.Image();
        // Two odd pixels in opposite corners make a copy that is shifted or cut by one pixel fail
        // the comparison below.
        image.setPixelColor(1228, 682, Qt::green);
        image.setPixelColor(0, 0, Qt::yellow);
    }
    CMemDcClass window;
    window.StretchDraw(skin, QRect(0, 0, 1229, 683), QRect(0, 0, 1229, 683));
    EXPECT_EQ(window.Image(), skin.Image());

    CMemDcClass half;
    // Half of 1229 by 683, rounded down. Only the size and the right edge are checked here, not
    // the scaled pixels.
    half.StretchDraw(skin, QRect(0, 0, 614, 341), QRect(0, 0, 1229, 683));
    EXPECT_EQ(half.Image().size(), QSize(614, 341));
    EXPECT_EQ(half.Right(), 614);
}

// A window that shrinks and grows again stretches into the picture it has.
TEST(OffscreenPicture, StretchKeepsAPictureLargeEnough)
{
    CMemDcClass skin;
    skin.Image() = filled(1229, 683, Qt::darkGray);
    CMemDcClass window;
    window.StretchDraw(skin, QRect(0, 0, 1920, 1080), QRect(0, 0, 1229, 683));
    // constBits does not detach the image, so the address changes only when the picture gets other
    // memory.
    const uchar *memory = window.Image().constBits();
    // Right follows the area drawn last, 1912, while the picture behind it keeps its 1920 by 1080
    // pixels for the next growth.
    window.StretchDraw(skin, QRect(0, 0, 1912, 1072), QRect(0, 0, 1229, 683));
    EXPECT_EQ(window.Right(), 1912);
    window.StretchDraw(skin, QRect(0, 0, 1920, 1080), QRect(0, 0, 1229, 683));
    EXPECT_EQ(window.Image().constBits(), memory);
    EXPECT_EQ(window.Right(), 1920);
    EXPECT_EQ(window.Image().pixelColor(1919, 1079), QColor(Qt::darkGray));
}

TEST(OffscreenPicture, RecreateIgnoresEmptySizes)
{
    CMemDcClass picture(QRect(0, 0, 10, 10));
    // The arguments are edges, not sizes: 5 to 5 is no width, and 0 to -1 below is a negative
    // height. Both calls must leave picture and bounds alone.
    picture.Recreate(5, 5, 5, 20);
    picture.Recreate(0, 0, 20, -1);
    EXPECT_EQ(picture.Image().size(), QSize(10, 10));
    EXPECT_EQ(picture.Right(), 10);
}
