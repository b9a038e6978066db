// The equaliser fit of one channel: the target (flat, a house curve or a target file), the range,
// the smoothing, the limits of boost and cut and the bands the fit must leave alone. "Fit" runs
// the fit on a thread of its own with copies of the page's measurement and filters, showing its
// progress; "Stop" cancels it. A result is drawn on the page's graph as the proposed curve with
// the error before and after; "Apply" accepts it, "Cancel" (or closing) clears the proposal and
// changes nothing.
#pragma once

#include "acoustics/EqualiserFit.h"

#include <QDialog>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class CWin_EQ;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;

class FitDialog : public QDialog {
public:
    // Indices of TargetList().
    enum TargetEntry { TARGET_FLAT, TARGET_HOUSE_CURVE, TARGET_FILE };
    // Indices of SmoothingList(): 1/3, 1/6 and 1/12 octave.
    enum SmoothingEntry { SMOOTHING_THIRD, SMOOTHING_SIXTH, SMOOTHING_TWELFTH };

    // The page must have a measurement overlay; it outlives the dialog.
    explicit FitDialog(CWin_EQ *page);
    // Stops a running fit and waits for its thread.
    ~FitDialog() override;

    // The options as the controls set them (the target file as last read).
    FitOptions Options() const;
    // Starts a fit unless one runs; a target file that is chosen but not read yet is asked for.
    void StartFit();
    // Asks a running fit to stop; it reports back as stopped.
    void StopFit();
    bool Running() const { return worker_.joinable(); }
    // The channel with the fitted bands, once a fit is done.
    const std::optional<FitResult> &Result() const { return result_; }
    const std::array<bool, BAND_COUNT> &LockedBands() const { return resultLocked_; }
    // Reads a target file in the measurement text form; one that cannot be read is told with its
    // first bad line and changes nothing. Returns whether it was read.
    bool LoadTargetFile(const QString &path);

    QComboBox *TargetList() const { return targetList_; }
    QDoubleSpinBox *TiltBox() const { return tilt_; }
    QDoubleSpinBox *ShelfBox() const { return shelf_; }
    QDoubleSpinBox *CornerBox() const { return corner_; }
    QPushButton *ChooseFileButton() const { return chooseFile_; }
    QDoubleSpinBox *LowBox() const { return low_; }
    QDoubleSpinBox *HighBox() const { return high_; }
    QComboBox *SmoothingList() const { return smoothing_; }
    QDoubleSpinBox *BoostBox() const { return boost_; }
    QDoubleSpinBox *CutBox() const { return cut_; }
    QCheckBox *LockBox(int band) const { return locks_[size_t(band)]; }
    QPushButton *FitButton() const { return fit_; }
    QPushButton *StopButton() const { return stop_; }
    QProgressBar *Progress() const { return progress_; }
    // The errors before and after, or why there is no result.
    QLabel *Outcome() const { return outcome_; }
    QPushButton *ApplyButton() const { return apply_; }
    QPushButton *CancelButton() const { return cancel_; }

    void done(int result) override;

private:
    void chooseTargetFile();
    void showTargetControls();
    void showRunning(bool running);
    void fitFinished(FitResult result);

    CWin_EQ *page_;
    QComboBox *targetList_ = nullptr;
    QDoubleSpinBox *tilt_ = nullptr, *shelf_ = nullptr, *corner_ = nullptr;
    QPushButton *chooseFile_ = nullptr;
    QLabel *fileName_ = nullptr;
    QDoubleSpinBox *low_ = nullptr, *high_ = nullptr;
    QComboBox *smoothing_ = nullptr;
    QDoubleSpinBox *boost_ = nullptr, *cut_ = nullptr;
    std::array<QCheckBox *, BAND_COUNT> locks_{};
    QPushButton *fit_ = nullptr, *stop_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QLabel *outcome_ = nullptr;
    QLabel *note_ = nullptr;
    QPushButton *apply_ = nullptr, *cancel_ = nullptr;

    std::optional<Measurement> targetCurve_;
    std::optional<FitResult> result_;
    std::array<bool, BAND_COUNT> resultLocked_{};
    // The only state the fitting thread shares with this one while it runs; its inputs are
    // copies and its result is handed over by a queued call once it has finished.
    bool closed_ = false; // set by done(): a result still on its way is dropped
    std::atomic<bool> stopRequested_{false};
    std::thread worker_;
};

// Shows the dialog and waits for the user: QDialog::Accepted when "Apply" was pressed. Tests
// replace the wait by a hook that works the dialog and answers; pass nullptr to restore it.
using FitDialogHook = std::function<int(FitDialog &)>;
void SetFitDialogHook(FitDialogHook hook);
int RunFitDialog(FitDialog &dialog);
