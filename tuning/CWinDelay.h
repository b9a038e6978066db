// The delay page: the six outputs as speaker buttons placed like the speakers of a car seen from
// above, each with its name and delay box; the unit buttons MS / CM / IN and "Distances...",
// which works the delays out from the speakers' distances to the listener; the link group
// buttons Front, Rear, All and Bass; and the vertical main-volume slider. The speaker buttons
// are the program's channel selector.
#pragma once

#include "tuning/ParameterModel.h"
#include "tuning/TuningPage.h"

#include <QImage>

#include <array>
#include <filesystem>

class CEQ_G_1;
class CGDI_Button;
class CMy_Edit_0;
class Cvox_CStatic;
struct DistanceDelays;

class CWinDelay : public TuningPage {
public:
    explicit CWinDelay(QWidget *parent); // window number 12

    // 0..5: the delay of channel index n in microseconds; 6: the main volume register value.
    int Encode(int parameter) const override;
    // 0..5: a delay register (microseconds) to the delay box; 6: a main-volume register.
    void Decode(int parameter, int value) override;
    // The sixteen labels.
    void Retranslate() override;

    // The link groups: a group is on while its button is in state 2.
    LinkGroups Groups() const;
    // group 0 Front, 1 Rear, 2 All, 3 Bass; sets the button's state without any message.
    void SetGroupOn(int group, bool on);
    // The speaker button of channel index 0..5 in state 2 (selected) or 1.
    void SetSpeakerSelected(int channel, bool selected);
    bool SpeakerSelected(int channel) const;

    CMy_Edit_0 *DelayBox(int channel) const { return delayBoxes_[channel]; }
    CGDI_Button *SpeakerButton(int channel) const { return buttons_[channel]; }
    CGDI_Button *UnitButton(int unit) const { return buttons_[6 + unit]; }   // 0 MS, 1 CM, 2 IN
    CGDI_Button *LinkButton(int group) const { return buttons_[9 + group]; } // 0 Front .. 3 Bass
    CGDI_Button *DistancesButton() const { return distancesButton_; }
    CEQ_G_1 *VolumeSlider() const { return volumeSlider_; }
    CMy_Edit_0 *VolumeBox() const { return volumeBox_; }

    // Sets the delays worked out from the speakers' distances as one user action: each speaker
    // that takes part gets its rounded delay, the others keep theirs. Nothing happens unless all
    // of the delays can be applied.
    void ApplyDistanceDelays(const DistanceDelays &delays);
    // Where the distance dialog keeps its entries between runs: the program's settings files
    // unless directories are given here.
    void SetSettingsDirectories(std::filesystem::path working, std::filesystem::path store);

protected:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;

private:
    void speakerPressed(int channel);
    void unitPressed(int unit);
    void linkPressed(int group);
    // "Distances...": the dialog, and on "Apply" the delays and the entries kept.
    void openDistances();
    // Gives the children the skin they paint over; the pictures are loaded once per skin.
    void attachSkin();

    std::array<CGDI_Button *, 13> buttons_{}; // 0..5 speakers, 6..8 units, 9..12 link groups
    // The selection as the main window last set it; a click on a speaker does not change it.
    std::array<bool, 6> speakerSelected_{};
    CGDI_Button *distancesButton_ = nullptr;
    std::filesystem::path settingsWorking_, settingsStore_;
    const CMemDcClass *attachedSkin_ = nullptr;
    std::array<CMy_Edit_0 *, 6> delayBoxes_{};
    CMy_Edit_0 *volumeBox_ = nullptr;
    CEQ_G_1 *volumeSlider_ = nullptr;
    std::array<Cvox_CStatic *, 16> labels_{};
};
