// The equaliser fit of one channel: the target (flat, a house curve or a target file), the range,
// the smoothing, the limits of boost and cut and the bands the fit must leave alone. "Fit" runs
// the fit on a thread of its own with copies of the page's measurement and filters, showing its
// progress; "Stop" cancels it. The target the settings give is drawn on the page's graph; a
// result is drawn there as the proposed curve and listed band by band beside what each band
// was, with the error before and after. A setting changed after a fit greys the proposal and
// holds "Apply" off until "Fit" runs again. "Apply" accepts it, "Cancel" (or closing) clears the
// proposal and changes nothing.
//
// The dialog opens beside the main window where the screen has room, else over the main
// window's strips and delay page, never over the graph's plot; once the user has moved it, it opens
// where it was left (the setting "FitWindow").
#pragma once

#include "acoustics/EqualiserFit.h"

#include <QDialog>
#include <QPoint>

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
class QRect;
class QSize;
class QTableWidget;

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
    // The proposal band by band: band, frequency, Q, gain, and what the band was (or that it is
    // locked or unchanged). Empty value cells until a fit is done.
    enum BandColumn { COLUMN_BAND, COLUMN_FREQUENCY, COLUMN_Q, COLUMN_GAIN, COLUMN_WAS, COLUMN_COUNT };
    QTableWidget *BandTable() const { return table_; }
    // Which outputs are linked to this one and change with it; hidden when none is.
    QLabel *LinkedNote() const { return linked_; }
    // Shown while the proposal is stale: a setting changed after the fit (or while it ran).
    QLabel *StaleNote() const { return staleNote_; }
    bool ProposalStale() const { return stale_; }
    QPushButton *ApplyButton() const { return apply_; }
    QPushButton *CancelButton() const { return cancel_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chooseTargetFile();
    void showTargetControls();
    void showRunning(bool running);
    void fitFinished(FitResult result);
    // Any setting: the target is drawn anew, and a proposal made before goes stale.
    void settingChanged();
    void showTarget();
    void showStale();
    void showProposal();
    void showLinkedOutputs();
    void place();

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
    QTableWidget *table_ = nullptr;
    QLabel *linked_ = nullptr;
    QLabel *staleNote_ = nullptr;
    QPushButton *apply_ = nullptr, *cancel_ = nullptr;

    std::optional<Measurement> targetCurve_;
    std::optional<FitResult> result_;
    std::array<bool, BAND_COUNT> resultLocked_{};
    ChannelFilters fittedFrom_; // the page's filters the last fit started from
    bool stale_ = false;
    bool placed_ = false;
    QPoint placedAt_; // where the dialog's client area was put when shown: another place at the end is the user's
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

// Where the fit dialog's frame of `size` goes, its top-left corner: beside the main window's frame
// (`window`), on the right and else on the left, where the screen's available area (`screen`)
// has room; else within that area left of the graph's plot (over the strips and the delay page),
// above, below or right of it, never over `plot`. When nothing fits, at the screen's top, left of
// the plot as far as the screen allows.
QPoint PlaceFitDialog(const QRect &screen, const QRect &window, const QRect &plot, const QSize &size);
