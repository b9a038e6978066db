// The skinned drop-down list: a real list (QComboBox) whose closed face is painted from a
// two-cell image (idle, focused) over the piece of the owner's skin under it, with the current
// item's text on it. A pick by the user is posted to the parent as the message with the
// control id (wParam = lParam = the user value); the owner then reads the selection. Choices
// made by the owner through SelectIndex are never reported. The wheel turns the list only while
// it has the keyboard focus (taken by a click or Tab); otherwise it goes on to the page, so a
// scroll that passes over the list never changes a setting.
//
// The widget's height is the closed face's height; the open list takes its own height from
// its items (setMaxVisibleItems). FaceHeightForWidth gives the height that fits the face image.
#pragma once

#include "controls/SkinnedControl.h"
#include "platform/Resources.h"

#include <QComboBox>
#include <QImage>

class CVox_ComboBox : public SkinnedControl<QComboBox> {
public:
    explicit CVox_ComboBox(QWidget *parent = nullptr, int controlId = 0);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Face cell size and text rectangle (left, top, right, bottom) in image pixels.
    struct FaceStyle {
        int cellWidth, cellHeight;
        int textLeft, textTop, textRight, textBottom;
    };
    static const FaceStyle &Style(int index);

    // Owner setup. The face is a two-cell strip: idle, focused; from a resource it is drawn at
    // the size that fits the screen's device pixel ratio.
    void SetFaceImage(int pngId);
    void SetFaceImage(const QImage &face);
    // While this is 0 (the default) the plain list paints itself and nothing is composed;
    // owners set 1.
    void SetImagesEnabled(int enabled);
    // 0 shows only the owner background and swallows presses.
    void SetFaceEnabled(int enabled);
    // 0 swallows presses and double-clicks.
    void SetComboEnabled(int enabled) { enabled_ = enabled; }
    // Row 0..3 of the face style table.
    void SetStyleIndex(int index);
    void SetFaceTextColour(QRgb colour);
    // Colour of the items in the open list; the list's background is chosen to keep them legible.
    void SetListTextColour(QRgb colour);
    void SetUserValue(int value) { userValue_ = value; }
    int UserValue() const { return userValue_; }
    // Face name (see Fonts.h) and height of a text line at scale 1; the face text is 1.2 times
    // as high as the list's.
    void SetFontFace(const QString &face, int height);

    // Shows and selects item index without reporting; an index outside the list selects item 0.
    void SelectIndex(int index);
    // The item shown on the face.
    int CurrentIndex() const { return current_; }
    int Focused() const { return focused_; }
    // Height of the face at a given width, keeping the face image's proportions.
    int FaceHeightForWidth(int width) const;

protected:
    bool hasFace() const override { return imagesEnabled_ == 1; }
    void drawFace(QImage &frame) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void userPicked(int index);
    double scale() const;
    void rebuildFonts();
    void applyListColours();

    int controlId_;
    int imagesEnabled_ = 0;
    int faceEnabled_ = 1;
    int enabled_ = 1;
    ArtworkPicture face_;
    int styleIndex_ = 0;
    int current_ = 0;
    int focused_ = 0;
    int userValue_ = 0;
    QString fontFace_ = QStringLiteral("Arial Bold");
    int fontHeight_ = 14;
    QRgb faceTextColour_ = qRgb(0x52, 0x52, 0x52);
    QRgb listTextColour_ = qRgb(0x52, 0x52, 0x52);

    QFont faceFont_;
};
