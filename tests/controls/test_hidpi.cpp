// The controls on a screen of twice the density: the whole program runs at device pixel ratio 2
// (QT_SCALE_FACTOR=2, set before the application starts), and each control must draw from the
// pictures drawn at twice the size, pixel for pixel, not from the design-size ones magnified.
// Frames and the skin at fractional ratios meet on whole device pixels.
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CVox_Scope.h"
#include "controls/FaderStyles.h"
#include "controls/SkinFrame.h"
#include "platform/ArtworkIds.h"
#include "platform/CMemDcClass.h"
#include "platform/Resources.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Before main: QApplication reads it when it starts.
const bool scaled = qputenv("QT_SCALE_FACTOR", "2");

// The picture drawn at twice the size, as plain device pixels (the reader would take the ratio
// from the file name).
QImage twiceAsLarge(int id)
{
    QImage image = QImage(PngResourcePath(id, 2)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

// The largest difference of one colour channel between two pictures of the same size in a
// rectangle of device pixels; 256 when the sizes differ.
int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The device pixels of a frame without its device pixel ratio, for pixel comparisons.
QImage devicePixels(const QImage &frame)
{
    QImage copy = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(1);
    return copy;
}

class HighDensity : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scaled);
        ASSERT_EQ(owner.devicePixelRatioF(), 2.0) << "the test screen runs at twice the density";
        owner.resize(1229, 683);
    }
    QWidget owner;
};

// A mode button at its design place and size over the skin: the frame holds twice as many
// pixels, and they are the skin and the button strip drawn at twice the size, copied one to one.
TEST_F(HighDensity, ButtonDrawsTheSkinAndItsStripAtTwiceTheSize)
{
    const CMemDcClass skin(CMemDcClass::Skin{}, owner.devicePixelRatioF());
    ASSERT_EQ(skin.DevicePixelRatio(), 2.0);
    ASSERT_EQ(QSize(skin.Right(), skin.Bottom()), QSize(1229, 683)) << "the extent stays in design pixels";

    CGDI_Button button(&owner);
    button.setGeometry(169, 139, 86, 27);
    button.SetImage(ART_MODE_ACTION_BUTTON, &skin);
    button.SetWindowText(QString());
    const QImage frame = devicePixels(button.Frame());
    ASSERT_EQ(frame.size(), QSize(172, 54));

    QImage expected = twiceAsLarge(ART_SKIN).copy(2 * 169, 2 * 139, 172, 54);
    QPainter painter(&expected);
    painter.drawImage(QPoint(0, 0), twiceAsLarge(ART_MODE_ACTION_BUTTON), QRect(0, 0, 172, 54));
    painter.end();
    EXPECT_LE(largestDifference(frame, expected, frame.rect()), 1);
}

// The equaliser fader at its design size with the knob at the bottom: the track above the knob
// is the sprite's first track drawn at twice the size.
TEST_F(HighDensity, FaderDrawsItsSpriteAtTwiceTheSize)
{
    const FaderStyle &style = FADER_STYLES[FADER_STYLE_EQUALISER];
    CEQ_G_1 fader(&owner);
    fader.setGeometry(0, 0, style.trackWidth, style.trackHeight);
    fader.SetVertical(1);
    fader.SetImage(FADER_STYLE_EQUALISER, nullptr, ART_EQUALISER_FADER);
    fader.SetRange(-120, 120);
    fader.SetMultiplier(1);
    fader.SetPosition(-120);
    ASSERT_EQ(fader.KnobPosition(), style.axisMin);
    const QImage frame = devicePixels(fader.Frame());
    ASSERT_EQ(frame.size(), QSize(2 * style.trackWidth, 2 * style.trackHeight));

    QImage expected(frame.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor(240, 240, 240));
    QPainter painter(&expected);
    painter.drawImage(QPoint(0, 0), twiceAsLarge(ART_EQUALISER_FADER), QRect(QPoint(0, 0), frame.size()));
    painter.end();
    const int knobTop = 2 * (style.axisMin - style.knobHeight / 2);
    EXPECT_LE(largestDifference(frame, expected, QRect(0, 0, frame.width(), knobTop)), 1);
}

// The response graph's panel behind the grid: the corner beyond the plot and its labels is the
// panel drawn at twice the size; the grid and the markers are drawn at device resolution too.
TEST_F(HighDensity, GraphDrawsItsPanelAtTwiceTheSize)
{
    CVox_Scope scope(&owner);
    scope.setGeometry(0, 0, 804, 262);
    scope.LoadBackground();
    scope.Setup();
    const QImage frame = devicePixels(scope.Frame());
    ASSERT_EQ(frame.size(), QSize(1608, 524));
    const QRect corner(2 * 790, 0, 2 * 14, 2 * 9);
    EXPECT_LE(largestDifference(frame, twiceAsLarge(ART_GRAPH_PANEL), corner), 1);
}

// What the controls compose into, made at the window's ratio, keeps their device pixels.
TEST_F(HighDensity, ComposedPictureKeepsTheDevicePixels)
{
    CGDI_Button button(&owner);
    button.setGeometry(10, 20, 21, 21);
    button.SetImage(ART_MODE_BUTTON, nullptr);
    CMemDcClass target(QRect(0, 0, 60, 60), owner.devicePixelRatioF());
    ASSERT_EQ(target.Image().size(), QSize(120, 120));
    button.RenderTo(target);
    const QImage composed = devicePixels(target.Image()).copy(20, 40, 42, 42);
    EXPECT_LE(largestDifference(composed, devicePixels(button.Frame()), composed.rect()), 0);
}

// At fractional ratios a control's corner falls inside a device pixel. A frame takes the skin
// from whole device pixels and goes back onto the same ones, so the piece under a control meets
// the skin around it: put back where it was taken, it leaves the skin unchanged, and it reaches
// the frame's last row and column.
TEST(FractionalRatio, AFrameTakesAndReturnsTheSkinOnTheSameDevicePixels)
{
    for (const qreal ratio : {1.25, 1.5, 2.0}) {
        for (const QRect place : {QRect(7, 9, 17, 13), QRect(10, 3, 20, 21), QRect(1, 1, 33, 5)}) {
            SCOPED_TRACE(testing::Message() << ratio << " at " << place.x() << "," << place.y());
            CMemDcClass skin(QRect(0, 0, 100, 100), ratio);
            for (int y = 0; y < skin.Image().height(); ++y)
                for (int x = 0; x < skin.Image().width(); ++x)
                    skin.Image().setPixel(x, y, qRgb(x, y, 0x80));
            const QImage before = skin.Image();

            QImage frame((QSizeF(place.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(ratio);
            skin::captureBackground(frame, &skin, place);
            const QPoint origin = skin::deviceOrigin(place.topLeft(), ratio);
            EXPECT_LE(largestDifference(devicePixels(frame), devicePixels(before.copy(QRect(origin, frame.size()))),
                                        QRect(QPoint(0, 0), frame.size())),
                      0);

            skin::renderFrameTo(skin, place.topLeft(), frame);
            EXPECT_LE(largestDifference(devicePixels(skin.Image()), devicePixels(before), before.rect()), 0);
        }
    }
}

} // namespace
