// The skinned push and toggle button: paints itself from a strip of equal image cells over the
// piece of the owner's skin under it, shows a hover look, toggles between off and on when
// clicked and posts the click to its parent.
//
// Cells, left to right: 0 drawn for BUTTON_PLAIN and BUTTON_OFF, 1 drawn instead for BUTTON_ON,
// 2 laid over while the mouse hovers over an enabled button, 3 laid over while the button is
// marked disabled.
#pragma once

#include "controls/SkinFrame.h"
#include "controls/SkinnedControl.h"
#include "platform/Resources.h"

#include <QFont>
#include <QImage>
#include <QString>

class CMemDcClass;

// The states of a skinned button. A click flips BUTTON_OFF and BUTTON_ON; a plain button (a push
// button such as "RST") stays plain.
enum ButtonState : int {
    BUTTON_PLAIN = 0,
    BUTTON_OFF = 1,
    BUTTON_ON = 2,
};

class CGDI_Button : public SkinnedControl<QWidget> {
public:
    explicit CGDI_Button(QWidget *parent = nullptr, int controlId = 0);

    // Message number of the click notification.
    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Takes the strip of PNG resource pngId, drawn at the size that fits the screen's device
    // pixel ratio (a missing resource leaves no image, and the button then shows only the owner
    // background), and remembers the owner's skin picture; the caption's box becomes the client
    // rectangle.
    void SetImage(int pngId, const CMemDcClass *ownerBackground);
    // The same with a strip at hand.
    void SetImage(const QImage &strip, const CMemDcClass *ownerBackground);
    // Size in pixels, face name (see Fonts.h), format bits (0x01 centre, 0x02 right,
    // 0x04 centre vertically, 0x08 bottom, 0x20 single line), ARGB text colours for
    // BUTTON_PLAIN and BUTTON_OFF, and for BUTTON_ON.
    void SetTextStyle(float size, const QString &family, int format, unsigned colourOff, unsigned colourOn);
    // A ButtonState.
    void SetState(int state);
    int State() const { return state_; }

    // Caption (the window text).
    void SetWindowText(const QString &text);
    QString GetWindowText() const { return text_; }
    int GetWindowTextLength() const { return int(text_.size()); }

    // Sent as both parameters of the click message.
    void SetUserValue(int value) { userValue_ = value; }
    int UserValue() const { return userValue_; }
    // Number of cells in the strip (4 by default).
    void SetCells(int cells);
    int Cells() const { return cells_; }
    // 0 paints only the owner background and ignores the mouse.
    void SetImagesEnabled(int enabled);
    int ImagesEnabled() const { return imagesEnabled_; }
    // 0 lays cell 3 over the button and ignores the mouse.
    void SetButtonEnabled(int enabled);
    int ButtonEnabled() const { return enabled_; }
    // Presses and releases count only while this is 1.
    void SetClickEnabled(int enabled) { clickEnabled_ = enabled; }
    int ClickEnabled() const { return clickEnabled_; }
    // Font style bits (see Fonts.h).
    void SetFontStyle(int style);
    bool Hovering() const { return hover_; }

protected:
    // Nothing is painted or composed before an image is set.
    bool hasFace() const override { return imageSet_; }
    void drawFace(QImage &frame) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool mouseAccepted() const { return imagesEnabled_ == 1 && enabled_ == 1; }
    QRectF scaledTextBox() const;
    QRectF hitArea() const;
    void trackPointer(const QPointF &pos);
    void setHover(bool hover);

    int controlId_;
    QString text_;
    float textSize_ = 12.0f;
    QString family_ = QStringLiteral("宋体");
    int fontStyle_ = 0;
    int format_ = 0;
    unsigned colourOff_ = 0xFF000000u, colourOn_ = 0xFF000000u;

    ArtworkPicture strip_;
    int cells_ = 4;
    int state_ = BUTTON_PLAIN;
    int userValue_ = 0;
    int imagesEnabled_ = 1;
    int enabled_ = 1;
    int clickEnabled_ = 1;

    QRect textBox_;
    bool hover_ = false;
    bool pressed_ = false;
    bool imageSet_ = false;
    skin::TextBlock textBlock_; // the caption's layout, kept between frames
    // The caption's width in its font, kept between frames.
    QString measuredText_;
    QFont measuredFont_;
    int measuredDpi_ = 0;
    double measuredAdvance_ = 0;
};
