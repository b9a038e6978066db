// The equaliser page of one output: the response graph across the top, the table of ten bands
// (number, frequency, Q, gain, a gain slider and a bypass switch each), the buttons "RST",
// "Pass" and the graphic/parametric mode switch, and on the left the crossover panel (high-pass
// and low-pass corner, type and slope) with the limiter (threshold, attack, release), whose
// controls lie outside the visible page but follow the device and take part in keyboard
// navigation.
//
// Every edit updates the graph, the boxes and the slider together and is reported to the main
// window (0x57FC, window number, parameter), which encodes it through Encode and writes the
// register. Values from the device arrive through Decode, which never reports.
#pragma once

#include "device/ChannelResponse.h"
#include "presets/FilterText.h"
#include "tuning/ParameterModel.h"
#include "tuning/TuningPage.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class CEQ_G_1;
class CGDI_Button;
class CMy_Edit_0;
class CVox_ComboBox;
class CVox_Scope;
class Cvox_CStatic;
class QMenu;
struct Measurement;
struct MeasurementResult;

// The reason a measurement file cannot be loaded, in the current language.
QString MeasurementProblemMessage(const MeasurementResult &result);
// Asks for a measurement text file, starting in the folder of `near` when given; nothing when
// the user cancels or confirms no name.
std::optional<QString> ChooseMeasurementFile(const QString &caption, const QString &near, QWidget *owner);

class CWin_EQ : public TuningPage {
public:
    static constexpr int PARAMETER_COUNT = 102; // parameter numbers 0..101

    // Window number 6 + channel index.
    CWin_EQ(QWidget *parent, int channel);

    int Channel() const { return WindowNumber() - 6; }
    // The outputs an edit of this page is copied to now (the link groups that are on), which the
    // fit dialog names; none while unset.
    std::function<LinkPartners()> linkedOutputs;

    // The register value of a band, crossover or limiter parameter, read from the page's
    // controls; -1 for the numbers that carry none (10..30, 41..61, 72..92, 95, 98).
    int Encode(int parameter) const override;
    // Shows a register value: 0..9 band frequencies, 31..40 band Q, 62..71 band gains, 93..101
    // crossovers and limiter. Never reports.
    void Decode(int parameter, int value) override;
    // Row titles, titles, button captions, panel labels and the filter type lists.
    void Retranslate() override;

    // Graphic mode: Q fixed at 1.19, frequency and Q read-only, band markers move vertically.
    bool GraphicMode() const;
    // Shows the page in parametric (true) or graphic mode without reporting anything: for an
    // undo or redo that puts a mode back, a linked partner that took values only parametric
    // mode holds, a preset file opened without a processor. The bands keep their values.
    void SetParametricMode(bool parametric);
    // The parameter number last edited or focused, where keyboard navigation starts.
    int FocusField() const { return focusField_; }
    // The widget that takes the keyboard for a parameter number; nullptr for numbers that are
    // not fields.
    QWidget *FieldWidget(int parameter) const;

    CVox_Scope *Graph() const { return graph_; }
    Cvox_CStatic *NumberLabel(int band) const { return numberLabels_[size_t(band)]; }
    CMy_Edit_0 *FrequencyBox(int band) const { return frequencyBoxes_[size_t(band)]; }
    CMy_Edit_0 *QBox(int band) const { return qBoxes_[size_t(band)]; }
    CMy_Edit_0 *GainBox(int band) const { return gainBoxes_[size_t(band)]; }
    CEQ_G_1 *Slider(int band) const { return sliders_[size_t(band)]; }
    CGDI_Button *BypassSwitch(int band) const { return bypassSwitches_[size_t(band)]; }
    CGDI_Button *ResetButton() const { return buttons_[0]; }
    CGDI_Button *PassButton() const { return buttons_[1]; }
    CGDI_Button *ModeButton() const { return buttons_[2]; }
    // "Tools": opens the menu of the filter files and the measurement overlay.
    CGDI_Button *ToolsButton() const { return buttons_[3]; }
    // The entries of the tools menu (the button's and the graph's right-click menu).
    void FillToolsMenu(QMenu &menu);
    // The ten bands as the boxes hold them.
    FilterBands Bands() const;
    // Sets the bands of an accepted filter import (presets/FilterText.h) as one action: band k
    // from the k-th filter, the bands after the last at 0 dB with frequency and Q kept. Graphic
    // mode switches to parametric first, within the same action. Nothing for an import that
    // holds no filter.
    void ApplyImportedFilters(const FilterImport &import);
    // Sets the bands of an accepted fit as one action: each band that is not locked takes the
    // fitted band's frequency, gain and Q (table entries), locked bands are not touched. Graphic
    // mode switches to parametric first, within the same action.
    void ApplyFittedFilters(const ChannelFilters &fitted, const std::array<bool, BAND_COUNT> &locked);
    // Side 0 high-pass, 1 low-pass.
    CMy_Edit_0 *CornerBox(int side) const { return panelBoxes_[size_t(side)]; }
    CVox_ComboBox *TypeList(int side) const { return lists_[size_t(2 * side)]; }
    CVox_ComboBox *SlopeList(int side) const { return lists_[size_t(2 * side + 1)]; }
    CMy_Edit_0 *ThresholdBox() const { return panelBoxes_[2]; }
    CMy_Edit_0 *AttackBox() const { return panelBoxes_[3]; }
    CVox_ComboBox *ReleaseList() const { return lists_[4]; }

    // The filters as the page's values set them: the bands' frequency, gain and Q boxes, the
    // crossover codes of the type and slope lists and the corner boxes.
    ChannelFilters Filters() const;
    // The channel's measurement overlay (EqualiserMeasurement.cpp): the file's points as read,
    // nullptr without one; the offset the user gave, in dB; the measured level the graph puts on
    // the 0 dB line before the offset (the median from 200 Hz to 2 kHz). The graph draws
    // level - reference + offset, and the predicted curve that plus ResponseDb(Filters(), hz).
    const Measurement *MeasurementOverlay() const;
    double MeasurementOffset() const;
    double MeasurementReference() const;
    QString MeasurementPath() const { return measurementPath_; }
    // Reads a measured response and shows it as the channel's overlay, kept in the settings
    // ("Measurement<channel + 1>": offset and path). A file that cannot be read is named with its
    // first bad line in a message box and changes nothing. Returns whether it is shown.
    bool OpenMeasurement(const QString &path);
    // Moves the measured curve by `db` (kept in the settings); nothing without an overlay.
    void SetMeasurementOffset(double db);

protected:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createBandTable();
    void createPanel();
    void setUpGraph();
    void watchKeys(QWidget *widget);

    // Reports parameter n and makes `focus` the focus field (n unless told otherwise).
    void reportChange(int parameter, int focus = -1);
    void graphMoved(int which, int band);
    void bandFrequencyEdited(int band);
    void bandQEdited(int band);
    void bandGainEdited(int band);
    void sliderMoved(int band);
    void bypassToggled(int band);
    void panelBoxEdited(int box);
    void listPicked(int list);
    void resetPressed();
    void passPressed();
    void modePressed();
    void toolsPressed();
    // Filter text files (EqualiserFilterFiles.cpp).
    void importFilters();
    void exportFilters();
    // Sets and reports the bands that `change` marks, as one action of that name, switching
    // graphic mode to parametric first; the others keep their values.
    void setBands(const FilterBands &bands, const std::array<bool, BAND_COUNT> &change, EditAction action);
    // "Fit..." (EqualiserMeasurement.cpp): the fit dialog over the measurement overlay.
    void fitEqualiser();
    // The measurement overlay (EqualiserMeasurement.cpp).
    void loadMeasurement();
    void removeMeasurement();
    bool hasMeasurement() const;
    void askMeasurementOffset();
    // Shows the overlay kept in the settings; one that no longer reads is left out silently.
    void restoreMeasurement();
    void saveMeasurementSetting() const;

    // b 0..9 marks band b; any other value clears the mark.
    void highlight(int band);
    // Switches, "Pass" and the graph's "EQ PASS" from the gain boxes; saves non-zero gains.
    void refreshBypass();
    // A box shows a value or a position; a box that already shows it is left alone.
    void showValue(CMy_Edit_0 *box, double value);
    void showPosition(CMy_Edit_0 *box, int position);
    // Sets the gain box, the slider and the graph for a band (tenths of a dB).
    void showGain(int band, int tenths);
    // Frequency and Q boxes read-only with their edit fields hidden (graphic mode) or not.
    void setBandBoxesEditable(bool editable);
    // Caption, graph and boxes of the mode the mode switch shows.
    void showMode();
    void refreshModeCaption();
    // Row titles, titles and panel labels in the current language.
    void showLabelTexts();
    void fillTypeList(CVox_ComboBox *list);
    void showGraphTypeNames();
    void fitListFont(CVox_ComboBox *list);
    int filterCode(int side) const;
    // Keyboard navigation: the next (or previous) field that takes the keyboard.
    void navigate(bool forward);
    bool isFieldReachable(int parameter) const;
    int fieldOf(const QObject *object) const;
    // A box's ink follows its fill: dark on the light idle fill, white on the dark focused one.
    // `field` is the widget of a field (fieldOf finds it).
    void showBoxFocus(QObject *field, bool focused);

    CVox_Scope *graph_ = nullptr;
    std::array<Cvox_CStatic *, 10> numberLabels_{};
    std::array<CMy_Edit_0 *, 10> frequencyBoxes_{};
    std::array<CMy_Edit_0 *, 10> qBoxes_{};
    std::array<CMy_Edit_0 *, 10> gainBoxes_{};
    std::array<CEQ_G_1 *, 10> sliders_{};
    std::array<CGDI_Button *, 10> bypassSwitches_{};
    std::array<Cvox_CStatic *, 4> rowTitles_{};
    std::array<CGDI_Button *, 4> buttons_{}; // "RST", "Pass", mode switch, "Tools"
    std::array<Cvox_CStatic *, 2> titles_{}; // "Equalizer", "X Over"
    std::array<Cvox_CStatic *, 12> panelLabels_{};
    std::array<CMy_Edit_0 *, 4> panelBoxes_{}; // high-pass, low-pass corner, threshold, attack
    std::array<CVox_ComboBox *, 5> lists_{};   // high-pass type, slope, low-pass type, slope, release

    // The gain each band had before it was bypassed, in dB.
    std::array<double, 10> savedGains_{};
    int focusField_ = 0;
    // The mode the page is in; the switch shows it, and flips itself before the page hears of it.
    bool parametric_ = false;
    // Set after navigation ran past either end: the next move in that direction starts
    // before the first (+1) or after the last field (-1), so the end field is reached again.
    int wrapped_ = 1;
    // Pictures 148, 149, 164 and 140, loaded once and given at every layout: a button takes
    // its caption box from its size when it is given its picture.
    // The file of the measurement overlay; empty without one.
    QString measurementPath_;
};
