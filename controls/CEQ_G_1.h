// The fader: a track and a knob drawn from a sprite over the piece of the owner's skin under
// it, an integer value between a minimum and a maximum, and the mouse, wheel and arrow keys to
// change it. Every change the user makes is sent to the parent at once as the message with the
// fader's control id (wParam = user value, lParam = the value); values set by the owner are
// never reported.
//
// Mouse: a press on the knob starts a drag in which the knob follows the cursor; a press on
// the track before the knob (above it, or left of it) takes one step down, after it one step
// up; on a horizontal fader that holds for the "−" and "+" drawn beyond the ends of the track
// too. The wheel and the Up and Down keys step up and down, Ctrl+wheel and Page Up/Page Down by
// the page step.
#pragma once

#include "controls/FaderStyles.h"
#include "controls/SkinnedControl.h"
#include "platform/Resources.h"

#include <QImage>

#include <functional>

class CMemDcClass;

class CEQ_G_1 : public SkinnedControl<QWidget> {
public:
    // Told when a left press on the fader begins (true) and when its release ends (false): the
    // moves reported in between are one gesture of the user.
    std::function<void(bool pressed)> onGesture;

    explicit CEQ_G_1(QWidget *parent = nullptr, int controlId = 0);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Takes the layout of style 0..9 (FaderStyles.h), the sprite of PNG resource pngId drawn at
    // the size that fits the screen's device pixel ratio (a missing resource leaves the fader
    // blank over the owner background) and remembers the owner's skin picture. The layouts are
    // in design pixels whichever size the sprite is drawn at.
    void SetImage(int style, const CMemDcClass *ownerBackground, int pngId);
    // The same with a sprite at hand.
    void SetImage(int style, const CMemDcClass *ownerBackground, const QImage &sprite);

    // value = trunc(multiplier * x); not reported.
    void SetValue(double x);
    // The integer value itself; not reported. A value outside the range is shown at the
    // nearest end and stored clamped at the next report.
    void SetPosition(int value);
    int Position() const { return value_; }
    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    void SetMultiplier(int multiplier) { multiplier_ = multiplier; }
    int Multiplier() const { return multiplier_; }
    // One step of the wheel, the keys and a press on the track; above the coarse threshold
    // steps are ten times as large.
    void SetStep(double step) { step_ = step; }
    void SetCoarseThreshold(int threshold) { coarseThreshold_ = threshold; }
    // Values that Ctrl+wheel and Page Up/Page Down move at once; 0 (the default) takes one step.
    void SetPageStep(int values) { pageStep_ = values; }
    // Sent as wParam of every report.
    void SetUserValue(int value) { userValue_ = value; }
    int UserValue() const { return userValue_; }
    // 1 vertical (minimum at the bottom for the program's styles), 0 horizontal.
    void SetVertical(int vertical);
    int Vertical() const { return vertical_; }
    // 0 shows only the owner background and ignores presses and moves.
    void SetShown(int shown);
    int Shown() const { return shown_; }
    // 1 draws the knob's focused look; set by a press, cleared when the focus goes. Owners
    // also set it to mark the fader as selected.
    void SetFocused(int focused);
    int Focused() const { return focused_; }
    int Dragging() const { return dragging_; }
    int Style() const { return style_; }

    // Knob centre along the axis, in client pixels, for the value clamped to the range.
    double KnobPosition() const;
    // The value a cursor at c (client pixels along the axis) selects, before clamping.
    int ValueAt(double c) const;

protected:
    // Nothing is painted or composed before an image is set.
    bool hasFace() const override { return imageSet_; }
    void drawFace(QImage &frame) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setSprite(int style, const CMemDcClass *ownerBackground, const ArtworkPicture &sprite);
    const FaderStyle &layout() const { return FADER_STYLES[style_]; }
    int clampedValue() const;
    void stepUp();
    void stepDown();
    // One step, or the page step when `page` is set and the owner gave one.
    void step(bool up, bool page);
    void notify();
    void updateAxis();
    void press(const QPointF &pos);

    int controlId_;
    int value_ = 50, minimum_ = 0, maximum_ = 100;
    int multiplier_ = 10;
    double step_ = 1.0;
    int coarseThreshold_ = 30000;
    int pageStep_ = 0;
    int userValue_ = 0;
    int vertical_ = 0;
    int style_ = 0;
    ArtworkPicture sprite_;
    int shown_ = 1;
    int splitTrack_ = 1;
    int focused_ = 0;
    int dragging_ = 0;

    // Client pixels: minimum and maximum along the axis, the centre line across it.
    double posMin_ = 0, posMax_ = 0, centre_ = 0;
    double horizontalScale_ = 1, verticalScale_ = 1;

    bool imageSet_ = false;
};
