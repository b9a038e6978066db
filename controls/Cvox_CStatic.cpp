// Skinned label: skin, fill, picture and text.
#include "controls/Cvox_CStatic.h"

#include "controls/Fonts.h"
#include "controls/SkinFrame.h"

#include <QPainter>

// Setters store one part of the label's content and mark the frame stale; drawFace later paints
// from the stored fields. It layers fill, picture and text in that order over what the frame
// already holds, so a later layer can cover an earlier one. SetText alone also calls updateFrame.
Cvox_CStatic::Cvox_CStatic(QWidget *parent, int controlId)
    : SkinnedControl(parent, Background::Fresh), controlId_(controlId)
{
}

// The size is stored unchecked; consoleFont raises it to at least 1 pixel when the text is drawn.
void Cvox_CStatic::SetTextStyle(int size, const QString &family, int format, unsigned colour)
{
    textSize_ = size;
    family_ = family;
    format_ = format;
    colour_ = colour;
    invalidateFrame();
}

void Cvox_CStatic::SetText(const QString &text)
{
    text_ = text;
    invalidateFrame();
    updateFrame();
}

void Cvox_CStatic::SetWindowText(const QString &text)
{
    text_ = text;
    invalidateFrame();
}

void Cvox_CStatic::SetFillColour(unsigned colour)
{
    fillColour_ = colour;
    invalidateFrame();
}

void Cvox_CStatic::SetPicture(const QImage &picture)
{
    picture_ = picture;
    invalidateFrame();
}

void Cvox_CStatic::SetDrawContent(int draw)
{
    drawContent_ = draw;
    invalidateFrame();
}

void Cvox_CStatic::SetFontStyle(int style)
{
    fontStyle_ = style;
    invalidateFrame();
}

void Cvox_CStatic::drawFace(QImage &frame)
{
    // Any value other than 1, not just 0, leaves the frame as it came.
    if (drawContent_ != 1)
        return;

    QPainter painter(&frame);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF client(0, 0, width(), height());
    if (qAlpha(fillColour_) != 0)
        painter.fillRect(client, QColor::fromRgba(fillColour_));
    if (!picture_.isNull())
        painter.drawImage(client, picture_);
    if (text_.isEmpty())
        return;

    const QFont font = consoleFont(family_, textSize_, fontStyle_);
    const int flags = skin::textFlags(format_);
    // A text larger than the label widens (and heightens) its box equally on both sides, so
    // centred text stays centred and is cut off evenly by the label's edges.
    QRectF box(0, 0, width() - 1, height() - 1);
    const QRectF measured = measure_.BoundingRect(font, &frame, box, flags, text_);
    // With a label 101 pixels wide the box is 100 wide; text measuring 140 moves the left edge to
    // -20, overhanging the box by 20 on either side.
    if (measured.width() > box.width()) {
        box.moveLeft(box.left() - (measured.width() - box.width()) / 2);
        box.setWidth(measured.width());
    }
    if (measured.height() > box.height()) {
        box.moveTop(box.top() - (measured.height() - box.height()) / 2);
        box.setHeight(measured.height());
    }
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colour_));
    textBlock_.DrawTwice(painter, box, flags, text_);
}

void Cvox_CStatic::focusOutEvent(QFocusEvent *event)
{
    // Marked stale before QWidget handles the event, so a repaint it requests finds the frame
    // already invalid.
    invalidateFrame();
    QWidget::focusOutEvent(event);
}
