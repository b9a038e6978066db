// What every tuning page shares: its window number, the main window's skin behind it, the
// layout factors, the parameter-changed report to the main window, and the encoder, decoder
// and language update the main window calls.
//
// A page paints the piece of the main window's skin behind it; its skinned controls capture the
// same skin under themselves and paint over it, so the page composes into one seamless picture.
// Until the skin is given, a page neither lays out nor paints.
#pragma once

#include "platform/WindowMessages.h"
#include "tuning/EditRoad.h"

#include <QRect>

class CMemDcClass;

// Messages between the pages and the main window.
inline constexpr unsigned MSG_SELECT_CHANNEL = 0x5734;    // lParam: channel index 0..5
inline constexpr unsigned MSG_PARAMETER_CHANGED = 0x57FC; // wParam: window number, lParam: the edit
inline constexpr unsigned MSG_EDIT_ACTION = 0x57FD;       // wParam: 1 a user action begins, 0 it ends;
                                                          // lParam of a begin: EditActionParam
inline constexpr unsigned MSG_PAIRING_REQUEST = 0x5798;   // lParam: 1 Front, 2 Rear, 3 All, 4 Bass

// lParam of a begin of MSG_EDIT_ACTION: the action's name in the low byte, the page's channel + 1
// above it (0 for a page of no channel).
constexpr LPARAM EditActionParam(EditAction action, int channel)
{
    return LPARAM(action) | LPARAM(channel + 1) << 8;
}
constexpr EditAction EditActionOfParam(LPARAM lParam)
{
    return EditActionFrom(lParam & 0xFF);
}
constexpr int EditChannelOfParam(LPARAM lParam)
{
    return int(lParam >> 8) - 1;
}

// Colours and faces the pages share (ARGB for labels and captions).
inline constexpr unsigned PAGE_LABEL_COLOUR = 0xC8FAFAFA;   // labels on the skin
inline constexpr unsigned PAGE_CAPTION_COLOUR = 0xFFE6EAEE; // captions on dark button faces
inline constexpr unsigned PAGE_CAPTION_ON = 0xFFFFFFFF;     // captions on the blue "on" face
inline constexpr int PAGE_TEXT_CENTRED = 0x25;              // centre, centre vertically, single line
inline constexpr int PAGE_TEXT_LEFT = 0x24;                 // left, centre vertically, single line

class TuningPage : public MessageWindow {
public:
    TuningPage(QWidget *parent, int windowNumber);

    // 0..5 channel strips, 6..11 equaliser pages, 12 the delay page: wParam of every report.
    int WindowNumber() const { return windowNumber_; }

    // The main window's skin picture, in its client coordinates. The page lays out at once.
    void SetBackground(const CMemDcClass *skin);
    const CMemDcClass *Background() const { return skin_; }
    // The main window's horizontal, vertical and uniform factors (design size 1229 x 680).
    void SetScale(double sx, double sy, double s);
    // All of it at once, as the main window does on every size change: the page is laid out
    // once (and a page that is hidden only when it is shown again).
    void Place(const QRect &geometry, double sx, double sy, double s, const CMemDcClass *skin);
    double ScaleX() const { return sx_; }
    double ScaleY() const { return sy_; }
    double Scale() const { return s_; }

    // The register value of parameter n, read from the page's own controls; -1 for a number the
    // page does not have.
    virtual int Encode(int parameter) const = 0;
    // Shows a register value for parameter n. Never reports.
    virtual void Decode(int parameter, int value) = 0;
    // Reloads the page's texts in the current language.
    virtual void Retranslate() = 0;

protected:
    // Places the children for the current factors; called whenever the skin, the size or the
    // factors change, once a skin is there.
    virtual void layoutChildren() = 0;

    // The parameter-changed report to the main window: 0x57FC, wParam the window number, lParam
    // the address of the ParameterEdit (window, n, register value), valid while the message is
    // handled. The first form takes the value from the page's own encoder; nothing is reported
    // for a number the page does not have.
    void report(int parameter);
    void report(int parameter, int value);
    // Brackets of one user action that reports several parameters (a drag, "RST"): the main
    // window records the action as one, named when the page names it.
    void beginAction(EditAction action = EditAction::Edit);
    void endAction();
    // A press (true) or release (false) on a control that drags: brackets the reports between
    // them as one action; a release without its press, or a second press, is ignored.
    void gesture(bool pressed);
    // Sends a message to the main window (the page's parent).
    LRESULT sendToMain(unsigned message, WPARAM wParam, LPARAM lParam);

    // A design rectangle (left, top, right, bottom) of the page in pixels: positions scaled by
    // the horizontal and vertical factors, sizes by the uniform factor.
    QRect place(double left, double top, double right, double bottom) const;
    // The same from a position and a design size.
    QRect placeSized(double left, double top, double width, double height) const;
    // A design font size scaled by the uniform factor, at least 1.
    double fontSize(double design) const;
    // The same rounded to whole pixels, for the controls that take an integer size.
    int fontPixels(double design) const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();

    const int windowNumber_;
    const CMemDcClass *skin_ = nullptr;
    double sx_ = 1.0, sy_ = 1.0, s_ = 1.0;
    bool gestureOpen_ = false;   // a press began an action its release has not ended
    bool placing_ = false;       // Place is under way: one layout at its end
    bool layoutPending_ = false; // laid out while hidden: due when shown
};
