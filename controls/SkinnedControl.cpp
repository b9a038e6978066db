// The skinned controls' frame cache, painting and composition.
#include "controls/SkinnedControl.h"

#include "controls/SkinFrame.h"

template <class Base>
SkinnedControl<Base>::SkinnedControl(QWidget *parent, Background background) : Base(parent), capture_(background)
{
}

// Only the pointer is kept, so the picture must stay alive while the control can paint, and a
// change of its contents needs another call before a kept background shows it.
template <class Base>
void SkinnedControl<Base>::SetOwnerBackground(const CMemDcClass *ownerBackground)
{
    owner_ = ownerBackground;
    invalidateBackground();
}

template <class Base>
void SkinnedControl<Base>::invalidateFrame()
{
    frameValid_ = false;
    this->update();
}

template <class Base>
void SkinnedControl<Base>::invalidateBackground()
{
    backgroundCaptured_ = false;
    invalidateFrame();
}

template <class Base>
void SkinnedControl<Base>::updateFrame()
{
    const bool outdated = skin::frameOutdated(frame_, this);
    if (capture_ == Background::Kept) {
        if (outdated || skin::frameOutdated(background_, this))
            backgroundCaptured_ = false;
        if (frameValid_ && backgroundCaptured_)
            return;
        if (!backgroundCaptured_) {
            backgroundCaptured_ = true;
            background_ = skin::unfilledFrame(this);
            skin::captureBackground(background_, owner_, skin::topLevelRect(this));
        }
        // The two images share their pixels until drawFace writes to the frame, which then gets
        // its own copy; background_ stays free of the face for the next redraw.
        frame_ = background_;
    } else {
        if (frameValid_ && !outdated)
            return;
        // A frame that still fits is reused, since captureBackground overwrites the whole of it,
        // old face included.
        if (outdated)
            frame_ = skin::unfilledFrame(this);
        skin::captureBackground(frame_, owner_, skin::topLevelRect(this));
    }
    // Set before drawFace, so that an invalidation made while the face is being drawn is not lost.
    frameValid_ = true;
    drawFace(frame_);
}

template <class Base>
const QImage &SkinnedControl<Base>::Frame()
{
    updateFrame();
    return frame_;
}

template <class Base>
void SkinnedControl<Base>::RenderTo(CMemDcClass &target)
{
    if (!hasFace())
        return;
    updateFrame();
    skin::renderFrameTo(target, skin::topLevelRect(this).topLeft(), frame_);
}

template <class Base>
void SkinnedControl<Base>::paintEvent(QPaintEvent *event)
{
    if (!hasFace()) {
        Base::paintEvent(event);
        return;
    }
    updateFrame();
    skin::paintFrame(this, frame_);
}

template <class Base>
void SkinnedControl<Base>::moveEvent(QMoveEvent *event)
{
    // The face is the same after a move, but another piece of skin lies under it.
    invalidateBackground();
    Base::moveEvent(event);
}

template <class Base>
void SkinnedControl<Base>::resizeEvent(QResizeEvent *event)
{
    invalidateBackground();
    Base::resizeEvent(event);
}

// The member definitions are in this .cpp, so a further Base has to be instantiated here as well.
template class SkinnedControl<QWidget>;
template class SkinnedControl<QComboBox>;
