// Fader: split track and knob from a sprite, value mapping, mouse, wheel and keys.
#include "controls/CEQ_G_1.h"

#include "platform/Resources.h"
#include "platform/WindowMessages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Truncation towards zero into the int range (a NaN gives 0).
int truncated(double x)
{
    if (std::isnan(x))
        return 0;
    // Both int limits are exact in a double. The clamp has to come before the cast, because
    // converting an out-of-range double to int is undefined.
    constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    return int(std::clamp(std::trunc(x), low, high));
}
} // namespace

CEQ_G_1::CEQ_G_1(QWidget *parent, int controlId) : SkinnedControl(parent, Background::Kept), controlId_(controlId)
{
    setFocusPolicy(Qt::ClickFocus);
}

void CEQ_G_1::SetImage(int style, const CMemDcClass *ownerBackground, int pngId)
{
    setSprite(style, ownerBackground, ArtworkPicture(pngId));
}

void CEQ_G_1::SetImage(int style, const CMemDcClass *ownerBackground, const QImage &sprite)
{
    setSprite(style, ownerBackground, ArtworkPicture(sprite));
}

void CEQ_G_1::setSprite(int style, const CMemDcClass *ownerBackground, const ArtworkPicture &sprite)
{
    sprite_ = sprite;
    // layout() indexes FADER_STYLES without a check, so a style outside the table takes the
    // nearest valid one here.
    style_ = std::clamp(style, 0, FADER_STYLE_COUNT - 1);
    imageSet_ = true;
    SetOwnerBackground(ownerBackground);
    // Must follow the change of style_, since the travel and centre line come from the new layout.
    updateAxis();
}

void CEQ_G_1::SetValue(double x)
{
    // With the default multiplier of 10, an x of 2.57 is stored as 25. The range is not applied
    // here, so SetValue and SetRange may come in either order.
    value_ = truncated(multiplier_ * x);
    invalidateFrame();
}

void CEQ_G_1::SetPosition(int value)
{
    value_ = value;
    invalidateFrame();
}

void CEQ_G_1::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    invalidateFrame();
}

void CEQ_G_1::SetVertical(int vertical)
{
    vertical_ = vertical;
    updateAxis();
}

void CEQ_G_1::SetShown(int shown)
{
    shown_ = shown;
    invalidateFrame();
}

void CEQ_G_1::SetFocused(int focused)
{
    focused_ = focused;
    invalidateFrame();
}

// Scales are client size over track size. Along the axis the positions follow the scale of
// that direction and across it the other one, so a fader stretched unevenly keeps its knob on
// the drawn track.
void CEQ_G_1::updateAxis()
{
    const FaderStyle &s = layout();
    // A vertical track 200 design pixels high in a client 100 high has a scale of 0.5, so an
    // axisMin of 180 puts posMin_ at 90.
    horizontalScale_ = double(width()) / s.trackWidth;
    verticalScale_ = double(height()) / s.trackHeight;
    const double along = vertical_ ? verticalScale_ : horizontalScale_;
    const double across = vertical_ ? horizontalScale_ : verticalScale_;
    posMin_ = along * s.axisMin;
    posMax_ = along * s.axisMax;
    centre_ = across * s.axisCentre;
    invalidateBackground();
}

int CEQ_G_1::clampedValue() const
{
    // std::clamp needs its bounds in order, and SetRange accepts a minimum above the maximum.
    return std::clamp(value_, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
}

double CEQ_G_1::KnobPosition() const
{
    // Widened to double before subtracting, so a range spanning most of int cannot overflow. An
    // empty range would divide by zero and rests the knob at posMin_ instead.
    const double span = double(maximum_) - minimum_;
    if (span == 0)
        return posMin_;
    // For a range of 0 to 100 with posMin_ 180 and posMax_ 20, value 25 gives 180 + 25 * -160 /
    // 100 = 140.
    return posMin_ + (double(clampedValue()) - minimum_) * (posMax_ - posMin_) / span;
}

int CEQ_G_1::ValueAt(double c) const
{
    if (posMax_ == posMin_)
        return minimum_;
    // Inverse of KnobPosition(): with those same ends, 140 gives -40 * 100 / -160 = 25. A cursor
    // past either end gives a value outside the range, which notify() clamps.
    return truncated((c - posMin_) * (double(maximum_) - minimum_) / (posMax_ - posMin_) + minimum_);
}

void CEQ_G_1::stepUp()
{
    // With step 1 and threshold 100, 99 goes to 100 and 100 to 110. stepDown() compares the other
    // way, so 110 returns to 100 and 100 to 99.
    value_ = truncated(value_ < coarseThreshold_ ? value_ + step_ : value_ + 10 * step_);
    invalidateFrame();
}

void CEQ_G_1::stepDown()
{
    value_ = truncated(value_ > coarseThreshold_ ? value_ - 10 * step_ : value_ - step_);
    invalidateFrame();
}

void CEQ_G_1::step(bool up, bool page)
{
    if (!page || pageStep_ <= 0) {
        up ? stepUp() : stepDown();
        return;
    }
    // The page step is the same on both sides of the coarse threshold.
    value_ += up ? pageStep_ : -pageStep_;
    invalidateFrame();
}

void CEQ_G_1::notify()
{
    // Steps and drags may leave value_ outside the range; it is brought back here, before the
    // parent sees it. A step at the maximum is therefore still reported, with the maximum again.
    value_ = clampedValue();
    SendMessageTo(parentWidget(), unsigned(controlId_), WPARAM(userValue_), LPARAM(value_));
}

void CEQ_G_1::drawFace(QImage &frame)
{
    if (shown_ == 0)
        return;
    const QImage &sprite = sprite_.For(frame.devicePixelRatio());
    if (sprite.isNull())
        return;

    const FaderStyle &s = layout();
    const FaderKnobRect &k = focused_ ? s.knobFocused : s.knobNormal;
    const QRectF knobSource(k.left, k.top, k.width(), k.height());
    const double w = width(), h = height(), p = KnobPosition();
    // The layouts are in design pixels; the sprite may be drawn at twice that size.
    const auto piece = [&](const QRectF &design) { return PictureRect(sprite, design); };
    QPainter painter(&frame);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (vertical_) {
        // Back from client to design pixels, because the source rectangles are in the layout's
        // units: p = 70 at scale 0.5 splits the sprite at 140.
        const double split = p / verticalScale_;
        painter.drawImage(QRectF(0, 0, w, p), sprite, piece(QRectF(0, 0, s.trackWidth, split)));
        // The sprite holds two looks of the track side by side; the part after the knob comes from
        // the second column, at the same height. A horizontal sprite stacks them instead.
        painter.drawImage(QRectF(0, p, w, h - p), sprite,
                          piece(QRectF(s.trackWidth, split, s.trackWidth, s.trackHeight - split)));
        const double knobHeight = s.knobHeight * verticalScale_;
        // Drawn last, so the knob covers the seam between the two track parts.
        painter.drawImage(QRectF(0, p - knobHeight / 2, w, knobHeight), sprite, piece(knobSource));
    } else {
        const double split = p / horizontalScale_;
        painter.drawImage(QRectF(0, 0, p, h), sprite, piece(QRectF(0, 0, split, s.trackHeight)));
        painter.drawImage(QRectF(p, 0, w - p, h), sprite,
                          piece(QRectF(split, s.trackHeight, s.trackWidth - split, s.trackHeight)));
        const double knobWidth = s.knobWidth * horizontalScale_;
        painter.drawImage(QRectF(p - knobWidth / 2, 0, knobWidth, h), sprite, piece(knobSource));
    }
}

// The knob's hit box is the style's knob size, unscaled, around the knob centre; the track
// answers within the same distance of the centre line, from half a knob beyond one end of the
// travel to half a knob beyond the other. A horizontal fader draws "−" and "+" beyond that, at
// its ends: they answer like the track up to the fader's edges.
void CEQ_G_1::press(const QPointF &pos)
{
    // drawFace() draws for any nonzero shown_, but presses and drags need exactly 1.
    if (shown_ != 1 || splitTrack_ != 1)
        return;
    setFocus(Qt::MouseFocusReason);
    const FaderStyle &s = layout();
    const double along = vertical_ ? pos.y() : pos.x();
    const double across = vertical_ ? pos.x() : pos.y();
    const double knobAlong = vertical_ ? s.knobHeight : s.knobWidth;
    const double knobAcross = vertical_ ? s.knobWidth : s.knobHeight;
    const double p = KnobPosition();
    const bool nearCentre = std::abs(across - centre_) <= knobAcross / 2;
    // Tested before the track, which the knob overlaps. Grabbing the knob reports the current
    // value even if it never moves.
    if (nearCentre && std::abs(along - p) <= knobAlong / 2) {
        dragging_ = 1;
        setCursor(Qt::PointingHandCursor);
        notify();
    } else if (nearCentre) {
        // posMin_ may be the larger coordinate, as when the minimum lies at the bottom, so the
        // ends are sorted first.
        const double low = vertical_ ? std::min(posMin_, posMax_) - knobAlong / 2 : 0;
        const double high = vertical_ ? std::max(posMin_, posMax_) + knobAlong / 2 : width();
        if (along >= low && along < p) {
            stepDown();
            notify();
        } else if (along > p && along <= high) {
            stepUp();
            notify();
        }
    }
    focused_ = 1;
    invalidateFrame();
}

void CEQ_G_1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Called before press(), so that a report made by the press already falls inside the gesture.
    if (onGesture)
        onGesture(true);
    press(event->position());
}

void CEQ_G_1::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a quick pair as a double click; handling it as a press lets
    // rapid clicks on the track each take a step.
    if (event->button() == Qt::LeftButton)
        press(event->position());
}

void CEQ_G_1::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || shown_ != 1 || splitTrack_ != 1)
        return;
    // The knob centre goes straight to the cursor; the offset at which the knob was grabbed is not
    // kept.
    value_ = ValueAt(vertical_ ? event->position().y() : event->position().x());
    invalidateFrame();
    notify();
}

void CEQ_G_1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragging_) {
        invalidateFrame();
        unsetCursor();
        // The final report goes out while dragging_ is still 1, and before onGesture(false) closes
        // the gesture.
        notify();
        dragging_ = 0;
    }
    if (onGesture)
        onGesture(false);
}

void CEQ_G_1::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        // A purely horizontal scroll is left to the parent widget.
        event->ignore();
        return;
    }
    // Only the sign of delta counts, so one event of 240 moves as far as one of 120.
    step(delta > 0, event->modifiers() & Qt::ControlModifier);
    notify();
    invalidateFrame();
}

void CEQ_G_1::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        step(event->key() == Qt::Key_Up, false);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        step(event->key() == Qt::Key_PageUp, true);
        break;
    default:
        // Other keys go to the base class and report nothing.
        QWidget::keyPressEvent(event);
        return;
    }
    notify();
    invalidateFrame();
}

void CEQ_G_1::focusOutEvent(QFocusEvent *event)
{
    focused_ = 0;
    invalidateFrame();
    QWidget::focusOutEvent(event);
}

void CEQ_G_1::resizeEvent(QResizeEvent *event)
{
    SkinnedControl::resizeEvent(event);
    // The scales and knob travel are in client pixels and go stale with each new size.
    updateAxis();
}
