// Skinned drop-down list: painted face over a real QComboBox.
#include "controls/CVox_ComboBox.h"

#include "controls/Fonts.h"
#include "platform/Resources.h"
#include "platform/WindowMessages.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Every measurement of the painted face comes from one row here, in image pixels at scale 1: cell
// width and height, then the text's left, top, right and bottom. scale() divides the widget's
// width by the cell width, and the fonts, the face and the text box are all multiplied by that
// factor. With row 1 a widget 338 wide has scale 2, so its face is 38 high and its text box runs
// from (8, 2) to (302, 36).
const std::array<CVox_ComboBox::FaceStyle, 4> FACE_STYLES = {{
    {70, 15, 0, 0, 60, 15},
    {169, 19, 4, 1, 151, 18},
    {100, 22, 6, 1, 80, 20},
    {70, 24, 6, 4, 86, 20},
}};
} // namespace

CVox_ComboBox::CVox_ComboBox(QWidget *parent, int controlId)
    : SkinnedControl(parent, Background::Kept), controlId_(controlId)
{
    // A combo box takes focus from the wheel by default, which would satisfy the hasFocus() test
    // in wheelEvent on the first notch; StrongFocus leaves only click and Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Qt emits activated for user picks only, even when the same item is picked again, so
    // SelectIndex never reaches userPicked.
    connect(this, &QComboBox::activated, this, &CVox_ComboBox::userPicked);
    // The face follows the list when items are inserted or removed, so the two never disagree.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Qt sends -1 when nothing is selected, as after the list is emptied; current_ stays at 0
        // then, and drawFace checks count() before it reads an item.
        current_ = std::max(0, index);
        invalidateFrame();
    });
    rebuildFonts();
    applyListColours();
}

const CVox_ComboBox::FaceStyle &CVox_ComboBox::Style(int index)
{
    // Out-of-range rows go to the nearest end: -1 gives row 0, 7 gives row 3.
    return FACE_STYLES[std::clamp(index, 0, int(FACE_STYLES.size()) - 1)];
}

void CVox_ComboBox::SetFaceImage(int pngId)
{
    face_ = ArtworkPicture(pngId);
    invalidateFrame();
}

void CVox_ComboBox::SetFaceImage(const QImage &face)
{
    face_ = ArtworkPicture(face);
    invalidateFrame();
}

void CVox_ComboBox::SetImagesEnabled(int enabled)
{
    imagesEnabled_ = enabled;
    invalidateFrame();
}

void CVox_ComboBox::SetFaceEnabled(int enabled)
{
    faceEnabled_ = enabled;
    invalidateFrame();
}

void CVox_ComboBox::SetStyleIndex(int index)
{
    styleIndex_ = std::clamp(index, 0, int(FACE_STYLES.size()) - 1);
    // Another row means another cell width and so another scale: at width 140, row 0 gives 2 and
    // row 2 gives 1.4.
    rebuildFonts();
    invalidateFrame();
}

void CVox_ComboBox::SetFaceTextColour(QRgb colour)
{
    faceTextColour_ = colour;
    invalidateFrame();
}

void CVox_ComboBox::SetListTextColour(QRgb colour)
{
    listTextColour_ = colour;
    applyListColours();
}

void CVox_ComboBox::SetFontFace(const QString &face, int height)
{
    fontFace_ = face;
    fontHeight_ = height;
    rebuildFonts();
    invalidateFrame();
}

void CVox_ComboBox::SelectIndex(int index)
{
    const int shown = index >= 0 && index < count() ? index : 0;
    current_ = shown;
    // setCurrentIndex reports only through currentIndexChanged, which this control ignores.
    setCurrentIndex(count() > 0 ? shown : -1);
    invalidateFrame();
}

int CVox_ComboBox::FaceHeightForWidth(int width) const
{
    const FaceStyle &s = Style(styleIndex_);
    return int(std::lround(double(width) * s.cellHeight / s.cellWidth));
}

void CVox_ComboBox::userPicked(int)
{
    // The selection is stored before the message is posted, so an owner that answers by calling
    // CurrentIndex() gets the new item.
    current_ = std::max(0, currentIndex());
    invalidateFrame();
    PostMessageTo(parentWidget(), unsigned(controlId_), WPARAM(userValue_), LPARAM(userValue_));
}

double CVox_ComboBox::scale() const
{
    return double(width()) / Style(styleIndex_).cellWidth;
}

// The list font is a line of fontHeight pixels at scale 1, the face's 1.2 times that.
void CVox_ComboBox::rebuildFonts()
{
    const double s = scale();
    setFont(consoleFont(fontFace_, pixelSizeForLineHeight(fontFace_, fontHeight_ * s)));
    faceFont_ = consoleFont(fontFace_, pixelSizeForLineHeight(fontFace_, fontHeight_ * s * 1.2));
}

// The open list draws in the list text colour; dark text gets a light list and light text the
// console's dark one, so the items stay legible whatever colour the owner picks.
void CVox_ComboBox::applyListColours()
{
    QPalette palette = view()->palette();
    const QColor text = QColor::fromRgb(listTextColour_);
    // The default grey 0x52 has a lightness of about 0.32, so it counts as dark and gets the light
    // list.
    const bool darkText = text.lightnessF() < 0.5;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, darkText ? QColor(0xe6, 0xea, 0xee) : QColor(0x12, 0x14, 0x17));
    palette.setColor(QPalette::Window, darkText ? QColor(0xe6, 0xea, 0xee) : QColor(0x12, 0x14, 0x17));
    palette.setColor(QPalette::Highlight, QColor(0x2c, 0x8c, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    view()->setPalette(palette);
}

void CVox_ComboBox::drawFace(QImage &frame)
{
    if (faceEnabled_ != 1)
        return;
    const QImage &face = face_.For(frame.devicePixelRatio());
    if (face.isNull())
        return;

    const FaceStyle &s = Style(styleIndex_);
    const double k = scale();
    QPainter painter(&frame);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The focused cell lies directly right of the idle one, so with row 1 it starts at x = 169.
    const QRectF cell(focused_ ? s.cellWidth : 0, 0, s.cellWidth, s.cellHeight);
    painter.drawImage(QRectF(0, 0, s.cellWidth * k, s.cellHeight * k), face, PictureRect(face, cell));

    const int shown = current_ >= 0 && current_ < count() ? current_ : 0;
    // An empty list still shows its face, only without text.
    if (count() == 0)
        return;
    const QRectF textBox(QPointF(int(s.textLeft * k), int(s.textTop * k)),
                         QPointF(int(s.textRight * k), int(s.textBottom * k)));
    painter.setFont(faceFont_);
    painter.setPen(QColor::fromRgb(faceTextColour_));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     itemText(shown));
}

void CVox_ComboBox::mousePressEvent(QMouseEvent *event)
{
    // Without the base call the list does not open; the event stays accepted, so the press does
    // not go on to the parent.
    if (faceEnabled_ != 1 || enabled_ != 1)
        return;
    QComboBox::mousePressEvent(event);
}

void CVox_ComboBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (enabled_ != 1)
        return;
    QComboBox::mouseDoubleClickEvent(event);
}

void CVox_ComboBox::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus() || faceEnabled_ != 1 || enabled_ != 1) {
        // Wheel events arrive accepted, so returning alone would swallow the scroll; ignore()
        // passes it to the parent.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void CVox_ComboBox::focusInEvent(QFocusEvent *event)
{
    focused_ = 1;
    invalidateFrame();
    QComboBox::focusInEvent(event);
}

void CVox_ComboBox::focusOutEvent(QFocusEvent *event)
{
    focused_ = 0;
    invalidateFrame();
    QComboBox::focusOutEvent(event);
}

void CVox_ComboBox::resizeEvent(QResizeEvent *event)
{
    // The fonts depend on the width through scale() and would keep their old size otherwise.
    rebuildFonts();
    SkinnedControl::resizeEvent(event);
}
