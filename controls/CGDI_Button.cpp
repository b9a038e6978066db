// Skinned button: strip cells over the owner's skin, caption, hover, toggle and click message.
#include "controls/CGDI_Button.h"

#include "controls/Fonts.h"
#include "controls/SkinFrame.h"
#include "platform/Resources.h"
#include "platform/WindowMessages.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CGDI_Button::CGDI_Button(QWidget *parent, int controlId)
    : SkinnedControl(parent, Background::Kept), controlId_(controlId)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void CGDI_Button::SetImage(int pngId, const CMemDcClass *ownerBackground)
{
    strip_ = ArtworkPicture(pngId);
    textBox_ = rect();
    imageSet_ = true;
    SetOwnerBackground(ownerBackground);
}

void CGDI_Button::SetImage(const QImage &strip, const CMemDcClass *ownerBackground)
{
    strip_ = ArtworkPicture(strip);
    textBox_ = rect();
    imageSet_ = true;
    SetOwnerBackground(ownerBackground);
}

void CGDI_Button::SetTextStyle(float size, const QString &family, int format, unsigned colourOff, unsigned colourOn)
{
    textSize_ = size;
    family_ = family;
    format_ = format;
    colourOff_ = colourOff;
    colourOn_ = colourOn;
    invalidateBackground();
}

void CGDI_Button::SetState(int state)
{
    state_ = state;
    pressed_ = false;
    invalidateFrame();
}

void CGDI_Button::SetWindowText(const QString &text)
{
    text_ = text;
    invalidateFrame();
}

void CGDI_Button::SetCells(int cells)
{
    cells_ = std::max(1, cells);
    invalidateFrame();
}

void CGDI_Button::SetImagesEnabled(int enabled)
{
    imagesEnabled_ = enabled;
    if (enabled != 1)
        setHover(false);
    invalidateFrame();
}

void CGDI_Button::SetButtonEnabled(int enabled)
{
    enabled_ = enabled;
    if (enabled != 1)
        setHover(false);
    invalidateFrame();
}

void CGDI_Button::SetFontStyle(int style)
{
    fontStyle_ = style;
    invalidateFrame();
}

// The caption's box, scaled from the size the button had when its image was set to the size it
// has now. Its scale follows the client rectangle rather than the image, so a button laid out
// before its image is set keeps its caption centred and its whole area clickable.
QRectF CGDI_Button::scaledTextBox() const
{
    const double sx = textBox_.width() > 0 ? double(width()) / textBox_.width() : 1.0;
    const double sy = textBox_.height() > 0 ? double(height()) / textBox_.height() : 1.0;
    return QRectF(textBox_.left() * sx, textBox_.top() * sy, textBox_.width() * sx, textBox_.height() * sy);
}

// The scaled caption box, pulled one pixel inside the client rectangle on every edge that does
// not already lie outside it.
QRectF CGDI_Button::hitArea() const
{
    const QRectF box = scaledTextBox();
    double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    if (left >= 0)
        left += 1;
    if (top >= 0)
        top += 1;
    if (right <= width())
        right -= 1;
    if (bottom <= height())
        bottom -= 1;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void CGDI_Button::drawFace(QImage &frame)
{
    if (imagesEnabled_ != 1)
        return;
    const QImage &strip = strip_.For(frame.devicePixelRatio());
    if (strip.isNull())
        return;

    QPainter painter(&frame);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Cells in the strip's own pixels: the strip may be drawn at twice the design size.
    const double cellWidth = double(strip.width()) / cells_;
    const auto cell = [&](int index) { return QRectF(index * cellWidth, 0, cellWidth, strip.height()); };
    const QRectF client(0, 0, width(), height());
    painter.drawImage(client, strip, cell(state_ == BUTTON_ON ? 1 : 0));
    if (enabled_ != 1 && cells_ > 3)
        painter.drawImage(client, strip, cell(3));
    if (hover_ && enabled_ == 1 && cells_ > 2)
        painter.drawImage(client, strip, cell(2));

    if (text_.isEmpty())
        return;
    const QRectF box = scaledTextBox();
    QFont font = consoleFont(family_, textSize_, fontStyle_);
    if (format_ & skin::FormatSingleLine) {
        // A one-line caption that does not fit (a longer translation, a small scale) is set
        // smaller rather than cut off, down to three quarters of its size.
        // Measured again only when the caption or its font changes, not at every new size.
        if (text_ != measuredText_ || font != measuredFont_ || frame.logicalDpiY() != measuredDpi_) {
            measuredText_ = text_;
            measuredFont_ = font;
            measuredDpi_ = frame.logicalDpiY();
            measuredAdvance_ = QFontMetricsF(font, &frame).horizontalAdvance(text_);
        }
        const double needed = measuredAdvance_;
        const double room = box.width() - 2;
        if (needed > room && needed > 0)
            font = consoleFont(family_, std::max(textSize_ * 0.75, std::floor(textSize_ * room / needed)), fontStyle_);
    }
    QColor colour = QColor::fromRgba(state_ == BUTTON_ON ? colourOn_ : colourOff_);
    if (enabled_ != 1)
        colour.setAlphaF(colour.alphaF() * 0.5f);
    painter.setFont(font);
    painter.setPen(colour);
    textBlock_.DrawTwice(painter, box, skin::textFlags(format_), text_);
}

void CGDI_Button::setHover(bool hover)
{
    if (hover_ == hover)
        return;
    hover_ = hover;
    invalidateFrame();
}

void CGDI_Button::trackPointer(const QPointF &pos)
{
    if (hitArea().contains(pos)) {
        if (!pressed_)
            setHover(true);
        setCursor(Qt::PointingHandCursor);
    } else {
        pressed_ = false;
        if (hover_) {
            setHover(false);
            unsetCursor();
        }
    }
}

void CGDI_Button::mouseMoveEvent(QMouseEvent *event)
{
    if (mouseAccepted())
        trackPointer(event->position());
}

void CGDI_Button::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mouseAccepted() || clickEnabled_ != 1)
        return;
    invalidateFrame();
    if (hitArea().contains(event->position())) {
        setCursor(Qt::PointingHandCursor);
        pressed_ = true;
    }
}

void CGDI_Button::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mouseAccepted() || clickEnabled_ != 1)
        return;
    if (pressed_) {
        if (state_ == BUTTON_OFF)
            state_ = BUTTON_ON;
        else if (state_ == BUTTON_ON)
            state_ = BUTTON_OFF;
        setHover(false);
        invalidateFrame();
        PostMessageTo(parentWidget(), unsigned(controlId_), WPARAM(userValue_), LPARAM(userValue_));
    }
    trackPointer(event->position());
    pressed_ = false;
}

void CGDI_Button::leaveEvent(QEvent *event)
{
    setHover(false);
    unsetCursor();
    QWidget::leaveEvent(event);
}

void CGDI_Button::focusOutEvent(QFocusEvent *event)
{
    setHover(false);
    QWidget::focusOutEvent(event);
}
