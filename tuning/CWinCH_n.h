// The channel strip of one output: "CH%d", the channel's name, a level box and slider, the phase
// and mute buttons and the selection frame. A click on the strip selects its channel.
#pragma once

#include "tuning/TuningPage.h"

#include <QImage>

class CEQ_G_1;
class CGDI_Button;
class CMy_Edit_0;
class Cvox_CStatic;

class CWinCH_n : public TuningPage {
public:
    // Window number = channel index 0..5.
    CWinCH_n(QWidget *parent, int channel);

    int Channel() const { return WindowNumber(); }

    // The one-pixel frame of the selected channel and its linked partners.
    void SetSelected(bool selected);
    bool Selected() const { return selected_; }

    // 0 and 1: the combined level/phase register; 2: the mute register.
    int Encode(int parameter) const override;
    // STRIP_LEVEL (the level/phase register) or STRIP_MUTE.
    void Decode(int parameter, int value) override;
    // The phase caption and the channel's name.
    void Retranslate() override;

    CMy_Edit_0 *LevelBox() const { return levelBox_; }
    CEQ_G_1 *LevelSlider() const { return levelSlider_; }
    CGDI_Button *PhaseButton() const { return phaseButton_; }
    CGDI_Button *MuteButton() const { return muteButton_; }
    Cvox_CStatic *NameLabel() const { return nameLabel_; }

protected:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refreshPhaseCaption();

    bool selected_ = false;
    Cvox_CStatic *numberLabel_ = nullptr;
    Cvox_CStatic *nameLabel_ = nullptr;
    CMy_Edit_0 *levelBox_ = nullptr;
    CEQ_G_1 *levelSlider_ = nullptr;
    CGDI_Button *phaseButton_ = nullptr;
    CGDI_Button *muteButton_ = nullptr;
    // Pictures 142, 143 and 144, loaded once.
};
