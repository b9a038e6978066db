// The equaliser fit's dialog: its controls, the fitting thread and the proposal on the graph.
#include "tuning/FitDialog.h"

#include "controls/CVox_Scope.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/Language.h"
#include "tuning/CWin_EQ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

FitDialogHook g_hook;
constexpr int PROGRESS_STEPS = 100;
constexpr std::array<int, 3> SMOOTHING_FRACTIONS = {3, 6, 12};

QDoubleSpinBox *newNumberBox(QWidget *parent, double low, double high, double value, int decimals, double step)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setValue(value);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QString errorText(int row, const FitError &error)
{
    return QString::asprintf(Text(row), error.rms, error.largest);
}

} // namespace

FitDialog::FitDialog(CWin_EQ *page) : QDialog(page), page_(page)
{
    setWindowTitle(QString::asprintf(Text(TXT_FIT_TITLE), page->Channel() + 1));
    auto *grid = new QGridLayout;
    int row = 0;
    auto label = [this, grid, &row](int text) { grid->addWidget(new QLabel(UiText(text), this), row, 0); };

    targetList_ = new QComboBox(this);
    for (int text : {TXT_FIT_FLAT, TXT_FIT_HOUSE_CURVE, TXT_FIT_TARGET_FILE})
        targetList_->addItem(UiText(text));
    label(TXT_FIT_TARGET);
    grid->addWidget(targetList_, row++, 1, 1, 3);

    tilt_ = newNumberBox(this, -6, 6, 0, 1, 0.5);
    shelf_ = newNumberBox(this, -20, 20, 0, 1, 1);
    corner_ = newNumberBox(this, 20, 2000, 100, 0, 10);
    label(TXT_FIT_TILT);
    grid->addWidget(tilt_, row++, 1);
    label(TXT_FIT_SHELF);
    grid->addWidget(shelf_, row, 1);
    grid->addWidget(new QLabel(UiText(TXT_FIT_CORNER), this), row, 2, Qt::AlignRight);
    grid->addWidget(corner_, row++, 3);

    chooseFile_ = new QPushButton(UiText(TXT_FIT_CHOOSE_FILE), this);
    fileName_ = new QLabel(UiText(TXT_FIT_NO_FILE), this);
    label(TXT_FIT_TARGET_FILE);
    grid->addWidget(chooseFile_, row, 1);
    grid->addWidget(fileName_, row++, 2, 1, 2);

    low_ = newNumberBox(this, 10, 20000, FIT_DEFAULT_LOW_HZ, 0, 10);
    high_ = newNumberBox(this, 20, 24000, FIT_DEFAULT_HIGH_HZ, 0, 100);
    label(TXT_FIT_RANGE);
    grid->addWidget(low_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("–"), this), row, 2, Qt::AlignCenter);
    grid->addWidget(high_, row++, 3);

    smoothing_ = new QComboBox(this);
    for (int fraction : SMOOTHING_FRACTIONS)
        smoothing_->addItem(QString::asprintf(Text(TXT_FIT_OCTAVE_FRACTION), fraction));
    smoothing_->setCurrentIndex(SMOOTHING_SIXTH);
    label(TXT_FIT_SMOOTHING);
    grid->addWidget(smoothing_, row++, 1);

    boost_ = newNumberBox(this, 0, 20, 6, 1, 0.5);
    cut_ = newNumberBox(this, -20, 0, -20, 1, 0.5);
    label(TXT_FIT_MAX_BOOST);
    grid->addWidget(boost_, row, 1);
    grid->addWidget(new QLabel(UiText(TXT_FIT_MAX_CUT), this), row, 2, Qt::AlignRight);
    grid->addWidget(cut_, row++, 3);
    grid->setColumnStretch(4, 1);

    auto *lockRow = new QHBoxLayout;
    for (int b = 0; b < BAND_COUNT; ++b) {
        locks_[size_t(b)] = new QCheckBox(QString::number(b + 1), this);
        lockRow->addWidget(locks_[size_t(b)]);
    }
    lockRow->addStretch(1);

    fit_ = new QPushButton(UiText(TXT_FIT_RUN), this);
    stop_ = new QPushButton(UiText(TXT_FIT_STOP), this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, PROGRESS_STEPS);
    progress_->setValue(0);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(fit_);
    runRow->addWidget(stop_);
    runRow->addWidget(progress_, 1);

    outcome_ = new QLabel(this);
    outcome_->setMinimumHeight(2 * fontMetrics().lineSpacing());
    outcome_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_ = new QLabel(UiText(TXT_FIT_TO_PARAMETRIC), this);
    note_->setVisible(page->GraphicMode());

    apply_ = new QPushButton(UiText(TXT_APPLY), this);
    cancel_ = new QPushButton(UiText(TXT_CANCEL), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(UiText(TXT_FIT_LOCKED), this));
    layout->addLayout(lockRow);
    layout->addSpacing(6);
    layout->addLayout(runRow);
    layout->addWidget(outcome_);
    layout->addWidget(note_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(targetList_, &QComboBox::currentIndexChanged, this, [this] { showTargetControls(); });
    connect(chooseFile_, &QPushButton::clicked, this, [this] { chooseTargetFile(); });
    connect(fit_, &QPushButton::clicked, this, [this] { StartFit(); });
    connect(stop_, &QPushButton::clicked, this, [this] { StopFit(); });
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fit_->setDefault(true);
    showTargetControls();
    showRunning(false);
}

FitDialog::~FitDialog()
{
    stopRequested_ = true;
    if (worker_.joinable())
        worker_.join();
}

FitOptions FitDialog::Options() const
{
    FitOptions options;
    switch (targetList_->currentIndex()) {
    case TARGET_HOUSE_CURVE:
        options.target.kind = FitTargetKind::HouseCurve;
        options.target.tiltDbPerOctave = tilt_->value();
        options.target.shelfDb = shelf_->value();
        options.target.shelfCornerHz = corner_->value();
        break;
    case TARGET_FILE:
        options.target.kind = FitTargetKind::File;
        if (targetCurve_)
            options.target.curve = *targetCurve_;
        break;
    default:
        options.target.kind = FitTargetKind::Flat;
        break;
    }
    options.lowHz = low_->value();
    options.highHz = high_->value();
    options.smoothing = SMOOTHING_FRACTIONS[size_t(std::clamp(smoothing_->currentIndex(), 0, 2))];
    options.maxBoostDb = boost_->value();
    options.maxCutDb = cut_->value();
    for (int b = 0; b < BAND_COUNT; ++b)
        options.locked[size_t(b)] = locks_[size_t(b)]->isChecked();
    return options;
}

void FitDialog::showTargetControls()
{
    const int target = targetList_->currentIndex();
    for (QWidget *box : {tilt_, shelf_, corner_})
        box->setEnabled(target == TARGET_HOUSE_CURVE);
    chooseFile_->setEnabled(target == TARGET_FILE);
    fileName_->setEnabled(target == TARGET_FILE);
}

void FitDialog::chooseTargetFile()
{
    if (const std::optional<QString> chosen =
            ChooseMeasurementFile(UiText(TXT_FIT_TARGET_FILE), page_->MeasurementPath(), this))
        LoadTargetFile(*chosen);
}

bool FitDialog::LoadTargetFile(const QString &path)
{
    MeasurementResult read = ReadMeasurementFile(std::filesystem::path(path.toStdU16String()));
    if (!read.Ok()) {
        const QString heading =
            QString::asprintf(Text(TXT_FIT_TARGET_NOT_LOADED), QFileInfo(path).fileName().toUtf8().constData());
        ShowMessage(heading + QLatin1Char('\n') + MeasurementProblemMessage(read), UiText(TXT_TIP),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    targetCurve_ = std::move(read.measurement);
    fileName_->setText(QFileInfo(path).fileName());
    targetList_->setCurrentIndex(TARGET_FILE);
    return true;
}

void FitDialog::StartFit()
{
    const Measurement *measurement = page_->MeasurementOverlay();
    if (Running() || !measurement)
        return;
    if (targetList_->currentIndex() == TARGET_FILE && !targetCurve_) {
        chooseTargetFile();
        if (!targetCurve_) {
            outcome_->setText(UiText(TXT_FIT_NEEDS_FILE));
            return;
        }
    }
    closed_ = false;
    result_.reset();
    page_->Graph()->ClearProposal();
    outcome_->clear();
    progress_->setValue(0);
    stopRequested_ = false;
    const FitOptions options = Options();
    resultLocked_ = options.locked;
    showRunning(true);
    // The thread works on its own copies; it reaches this dialog only through queued calls,
    // which run on this thread, and the dialog waits for it before it goes away.
    worker_ = std::thread([this, measurement = *measurement, channel = page_->Filters(), options] {
        int shown = 0;
        FitControl control;
        control.cancel = &stopRequested_;
        control.progress = [this, &shown](double part) {
            const int step = std::clamp(int(part * PROGRESS_STEPS), 0, PROGRESS_STEPS);
            if (step == shown)
                return;
            shown = step;
            QMetaObject::invokeMethod(
                this, [this, step] { progress_->setValue(step); }, Qt::QueuedConnection);
        };
        FitResult result = FitEqualiser(measurement, channel, options, control);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { fitFinished(std::move(result)); },
            Qt::QueuedConnection);
    });
}

void FitDialog::StopFit()
{
    if (Running()) {
        stopRequested_ = true;
        stop_->setEnabled(false);
    }
}

void FitDialog::fitFinished(FitResult result)
{
    if (worker_.joinable())
        worker_.join();
    if (closed_)
        return; // a result that arrives after "Cancel" is not shown
    showRunning(false);
    switch (result.status) {
    case FitStatus::Done:
        progress_->setValue(PROGRESS_STEPS);
        outcome_->setText(errorText(TXT_FIT_BEFORE, result.before) + QLatin1Char('\n') +
                          errorText(TXT_FIT_AFTER, result.after));
        page_->Graph()->SetProposal(result.filters);
        result_ = std::move(result);
        break;
    case FitStatus::Cancelled:
        progress_->setValue(0);
        outcome_->setText(UiText(TXT_FIT_STOPPED));
        break;
    case FitStatus::OutsideRange:
        outcome_->setText(UiText(TXT_FIT_OUTSIDE_RANGE));
        break;
    case FitStatus::NotComputable:
        outcome_->setText(UiText(TXT_FIT_NOT_COMPUTABLE));
        break;
    default:
        outcome_->setText(UiText(TXT_FIT_BAD_INPUT));
        break;
    }
    apply_->setEnabled(result_.has_value());
}

void FitDialog::showRunning(bool running)
{
    fit_->setEnabled(!running);
    stop_->setEnabled(running);
    apply_->setEnabled(!running && result_.has_value());
}

void FitDialog::done(int result)
{
    // Nothing stays on the graph after the dialog: an accepted fit is applied by the page.
    stopRequested_ = true;
    if (worker_.joinable())
        worker_.join();
    closed_ = true;
    page_->Graph()->ClearProposal();
    if (result == QDialog::Accepted && !result_)
        result = QDialog::Rejected;
    QDialog::done(result);
}

void SetFitDialogHook(FitDialogHook hook)
{
    g_hook = std::move(hook);
}

int RunFitDialog(FitDialog &dialog)
{
    if (g_hook)
        return g_hook(dialog);
    return dialog.exec();
}
