// The common part of the tuning pages.
#include "tuning/TuningPage.h"

#include "controls/SkinFrame.h"
#include "platform/CMemDcClass.h"
#include "tuning/EditRoad.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TuningPage::TuningPage(QWidget *parent, int windowNumber) : MessageWindow(parent), windowNumber_(windowNumber)
{
    // Qt does not clear the background of such a widget, so paintEvent has to fill the exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TuningPage::SetBackground(const CMemDcClass *skin)
{
    // Only the pointer is kept: the picture must stay alive for as long as the page may lay out or
    // paint.
    skin_ = skin;
    relayout();
    update();
}

void TuningPage::SetScale(double sx, double sy, double s)
{
    sx_ = sx;
    sy_ = sy;
    s_ = s;
    relayout();
}

void TuningPage::Place(const QRect &geometry, double sx, double sy, double s, const CMemDcClass *skin)
{
    // Compared before skin_ is overwritten; a resize with the same skin needs no explicit repaint
    // here.
    const bool newSkin = skin != skin_;
    sx_ = sx;
    sy_ = sy;
    s_ = s;
    skin_ = skin;
    // setGeometry can call resizeEvent before it returns. The flag makes that relayout do nothing,
    // so the children are placed once, with the new factors and size.
    placing_ = true;
    setGeometry(geometry);
    placing_ = false;
    relayout();
    if (newSkin)
        update();
}

void TuningPage::relayout()
{
    if (!skin_ || placing_)
        return;
    // A hidden page (the equaliser pages of the channels not selected) is laid out when it is
    // shown: a resize then costs the visible pages only.
    if (isHidden()) {
        layoutPending_ = true;
        return;
    }
    layoutPending_ = false;
    layoutChildren();
}

void TuningPage::showEvent(QShowEvent *event)
{
    MessageWindow::showEvent(event);
    // The page no longer counts as hidden here, so the postponed layout goes through.
    if (layoutPending_)
        relayout();
}

void TuningPage::report(int parameter)
{
    report(parameter, Encode(parameter));
}

void TuningPage::report(int parameter, int value)
{
    if (value < 0)
        return;
    // The edit lives on this stack frame, so the message must be handled before sendToMain
    // returns; a receiver that needs it later has to copy it.
    const ParameterEdit edit{windowNumber_, parameter, value};
    sendToMain(MSG_PARAMETER_CHANGED, WPARAM(windowNumber_), reinterpret_cast<LPARAM>(&edit));
}

void TuningPage::beginAction(EditAction action)
{
    // A strip's or an equaliser page's channel; the delay page belongs to none.
    int channel = -1;
    // Window 7, for example, is the second equaliser page and gives channel 7 - 6 = 1, the same
    // channel as strip window 1.
    if (windowNumber_ >= WINDOW_FIRST_STRIP && windowNumber_ < WINDOW_FIRST_EQUALISER)
        channel = windowNumber_ - WINDOW_FIRST_STRIP;
    else if (windowNumber_ >= WINDOW_FIRST_EQUALISER && windowNumber_ < WINDOW_DELAY)
        channel = windowNumber_ - WINDOW_FIRST_EQUALISER;
    sendToMain(MSG_EDIT_ACTION, 1, EditActionParam(action, channel));
}

void TuningPage::endAction()
{
    sendToMain(MSG_EDIT_ACTION, 0, 0);
}

void TuningPage::gesture(bool pressed)
{
    // The main window thus gets begins and ends in pairs, even when a control repeats a press or
    // release.
    if (pressed == gestureOpen_)
        return;
    gestureOpen_ = pressed;
    if (pressed)
        beginAction();
    else
        endAction();
}

LRESULT TuningPage::sendToMain(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageTo(parentWidget(), message, wParam, lParam);
}

QRect TuningPage::place(double left, double top, double right, double bottom) const
{
    return placeSized(left, top, right - left, bottom - top);
}

QRect TuningPage::placeSized(double left, double top, double width, double height) const
{
    // Positions are cut to whole pixels, sizes rounded and kept at 1 or more. With sx 1.5 and s
    // 1.25, a left of 11 gives 16 and a width of 21 gives 26.
    return QRect(int(left * sx_), int(top * sy_), std::max(1, int(width * s_ + 0.5)),
                 std::max(1, int(height * s_ + 0.5)));
}

double TuningPage::fontSize(double design) const
{
    return std::max(1.0, design * s_);
}

int TuningPage::fontPixels(double design) const
{
    return int(std::lround(fontSize(design)));
}

void TuningPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!skin_ || skin_->IsEmpty()) {
        painter.fillRect(event->rect(), skin::noOwnerBackground());
        return;
    }
    // The piece of the skin behind the page, in the main window's client coordinates.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode, set above, replaces the old pixels instead of blending with whatever the
    // unerased widget held.
    skin::paintSkin(painter, this, *skin_, event->rect());
}

void TuningPage::resizeEvent(QResizeEvent *event)
{
    MessageWindow::resizeEvent(event);
    relayout();
}
