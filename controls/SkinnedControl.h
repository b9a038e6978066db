// The base of the skinned controls (button, fader, drop-down list, label, value box): a private
// frame that holds the piece of the owner's skin under the control with the control's own face
// drawn over it, brought up to date only when something changed, and copied to the screen and
// into a composed picture. A control says how it draws its face and when it has one; the frame
// cache, the skin capture, the painting and the composition are here once.
//
// Base is the Qt widget the control is (QWidget, or QComboBox for the list).
#pragma once

#include <QComboBox>
#include <QImage>
#include <QWidget>

class CMemDcClass;

template <class Base>
class SkinnedControl : public Base {
public:
    // When the skin under the control is taken from the owner's picture.
    enum class Background {
        Kept,  // once per place and size; redrawing the face starts from the kept copy
        Fresh, // afresh whenever the face is redrawn
    };

    // The skin picture under the control, in top-level client coordinates; the base of each
    // frame. Without one the base is light grey (240, 240, 240).
    void SetOwnerBackground(const CMemDcClass *ownerBackground);

    // Brings the frame up to date and copies it into the composed picture at the control's
    // place in top-level client coordinates. Nothing happens while the control has no face.
    void RenderTo(CMemDcClass &target);
    // The current frame, brought up to date.
    const QImage &Frame();

protected:
    SkinnedControl(QWidget *parent, Background background);

    // Draws the control's face over the skin already in the frame.
    virtual void drawFace(QImage &frame) = 0;
    // False while the control has nothing to show (a button or fader before its image is set, a
    // list while its images are off): it is then painted by Base and not composed.
    virtual bool hasFace() const { return true; }

    // The face changed: redrawn at the next paint.
    void invalidateFrame();
    // The place, the size or the owner changed: the skin is taken again at the next paint.
    void invalidateBackground();
    void updateFrame();

    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const Background capture_;
    const CMemDcClass *owner_ = nullptr;
    bool frameValid_ = false;
    bool backgroundCaptured_ = false;
    QImage background_; // the kept skin (Background::Kept only)
    QImage frame_;
};

extern template class SkinnedControl<QWidget>;
extern template class SkinnedControl<QComboBox>;
