// The skinned label: anti-aliased text over the piece of the owner's skin under it, optionally
// over a fill colour and a picture. Whenever the content is redrawn, the skin under the label is
// taken afresh.
#pragma once

#include "controls/SkinFrame.h"
#include "controls/SkinnedControl.h"

#include <QImage>
#include <QString>

class Cvox_CStatic : public SkinnedControl<QWidget> {
public:
    explicit Cvox_CStatic(QWidget *parent = nullptr, int controlId = 0);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Size in whole pixels, face name (see Fonts.h), format bits (0x01 centre, 0x02 right,
    // 0x04 centre vertically, 0x08 bottom, 0x20 single line), ARGB colour.
    void SetTextStyle(int size, const QString &family, int format, unsigned colour);
    // Stores the text and redraws the frame at once.
    void SetText(const QString &text);
    // Stores the text; the frame is redrawn at the next paint.
    void SetWindowText(const QString &text);
    QString GetWindowText() const { return text_; }
    int GetWindowTextLength() const { return int(text_.size()); }

    // ARGB; the label is filled only when the alpha byte is not 0.
    void SetFillColour(unsigned colour);
    unsigned FillColour() const { return fillColour_; }
    // Drawn stretched over the whole label, under the text; a null image draws nothing.
    void SetPicture(const QImage &picture);
    // 0 shows only the owner background.
    void SetDrawContent(int draw);
    int DrawContent() const { return drawContent_; }
    void SetFontStyle(int style);
    unsigned TextColour() const { return colour_; }

protected:
    void drawFace(QImage &frame) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int controlId_;
    QString text_;
    int textSize_ = 12;
    QString family_ = QStringLiteral("宋体");
    int fontStyle_ = 0;
    int format_ = 0;
    unsigned colour_ = 0xFF000000u;
    unsigned fillColour_ = 0;
    QImage picture_;
    int drawContent_ = 1;
    // The text's layouts for measuring it and for drawing it (in the painter's font, which may
    // differ from the measured one in what the painter resolves), kept between frames.
    skin::TextBlock measure_;
    skin::TextBlock textBlock_;
};
