// The equaliser fit's dialog: its controls, the fitting thread, the proposal and the target on
// the graph, the table of proposed bands and the dialog's place.
#include "tuning/FitDialog.h"

#include "controls/CVox_Scope.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "tuning/CWin_EQ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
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

// The dialog's place once the user has moved it: "x,y" of its client area, in the settings file.
constexpr char PLACE_KEY[] = "FitWindow";
const std::filesystem::path SETTINGS_STEM = "Language";
// Between the dialog and what it stands beside.
constexpr int PLACE_GAP = 4;
// A place that differs by no more than this from where the dialog was put is not the user's.
constexpr int PLACE_SLACK = 8;

std::optional<QPoint> savedPlace()
{
    const std::optional<std::string> value = CZB_FileData().ReadSettingString(PLACE_KEY, SETTINGS_STEM);
    if (!value)
        return std::nullopt;
    const QStringList parts = QString::fromStdString(*value).split(QLatin1Char(','));
    bool xOk = false, yOk = false;
    if (parts.size() != 2)
        return std::nullopt;
    const int x = parts[0].trimmed().toInt(&xOk), y = parts[1].trimmed().toInt(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPoint(x, y);
}

// A frequency as the page's boxes show it: tenths below 100 Hz, whole hertz above.
QString frequencyText(double hz)
{
    return QString::number(hz, 'f', hz < 100 ? 1 : 0);
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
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
    // One setting a row, so that the dialog stays narrow enough to stand beside the graph.
    label(TXT_FIT_SHELF);
    grid->addWidget(shelf_, row++, 1);
    label(TXT_FIT_CORNER);
    grid->addWidget(corner_, row++, 1);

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
    grid->addWidget(boost_, row++, 1);
    label(TXT_FIT_MAX_CUT);
    grid->addWidget(cut_, row++, 1);
    grid->setColumnStretch(4, 1);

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
    linked_ = new QLabel(this);
    linked_->setWordWrap(true);
    staleNote_ = new QLabel(UiText(TXT_FIT_STALE), this);
    staleNote_->setWordWrap(true);
    staleNote_->setStyleSheet(QStringLiteral("color: #E0A040;"));
    staleNote_->hide();

    // The band column holds the band's lock: ticked, the fit leaves the band alone.
    table_ = new QTableWidget(BAND_COUNT, COLUMN_COUNT, this);
    table_->setHorizontalHeaderLabels({UiText(TXT_FIRST_FILTER_COLUMN), UiText(TXT_FIT_FREQUENCY_COLUMN),
                                       UiText(TXT_FIT_Q_COLUMN), UiText(TXT_FIT_GAIN_COLUMN),
                                       UiText(TXT_FIT_WAS_COLUMN)});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = fontMetrics().height() + 4;
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(COLUMN_WAS, QHeaderView::Stretch);
    // Wide enough for the widest values, so that the table never scrolls sideways.
    int width = 2 * table_->frameWidth();
    const QString widest[COLUMN_COUNT] = {
        QStringLiteral("[x] 10"), QStringLiteral("20600"), QStringLiteral("128.00"), QStringLiteral("-20.0"),
        std::max(QString::asprintf(Text(TXT_FIT_WAS_VALUE), "20600", 12.0, -20.0), UiText(TXT_FIT_BAND_LOCKED),
                 [this](const QString &a, const QString &b) {
                     return fontMetrics().horizontalAdvance(a) < fontMetrics().horizontalAdvance(b);
                 })};
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        const QString header = table_->horizontalHeaderItem(column)->text();
        width += std::max(fontMetrics().horizontalAdvance(widest[column]), fontMetrics().horizontalAdvance(header)) +
                 fontMetrics().averageCharWidth() + 6;
    }
    table_->setMinimumWidth(width);
    table_->setFixedHeight(BAND_COUNT * rowHeight + table_->horizontalHeader()->sizeHint().height() +
                           2 * table_->frameWidth());
    // The table on the dialog's own background, so that the locks' boxes (filled in the base
    // colour) stand out as they do elsewhere in the dialog.
    QPalette tablePalette = table_->palette();
    tablePalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    table_->setPalette(tablePalette);
    // A box's outline is drawn from the window colour, darkened: from the muted text colour it
    // shows on the dark table as a box, not a shadow.
    QPalette lockPalette = palette();
    lockPalette.setColor(QPalette::Window, palette().color(QPalette::PlaceholderText));
    for (int b = 0; b < BAND_COUNT; ++b) {
        locks_[size_t(b)] = new QCheckBox(QString::number(b + 1), table_);
        locks_[size_t(b)]->setPalette(lockPalette);
        table_->setCellWidget(b, COLUMN_BAND, locks_[size_t(b)]);
    }

    apply_ = new QPushButton(UiText(TXT_APPLY), this);
    cancel_ = new QPushButton(UiText(TXT_CANCEL), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(runRow);
    layout->addWidget(outcome_);
    layout->addWidget(new QLabel(UiText(TXT_FIT_LOCKED), this));
    layout->addWidget(table_);
    layout->addWidget(staleNote_);
    layout->addWidget(note_);
    layout->addWidget(linked_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(targetList_, &QComboBox::currentIndexChanged, this, [this] {
        showTargetControls();
        settingChanged();
    });
    for (QDoubleSpinBox *box : {tilt_, shelf_, corner_, low_, high_, boost_, cut_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { settingChanged(); });
    connect(smoothing_, &QComboBox::currentIndexChanged, this, [this] { settingChanged(); });
    for (QCheckBox *lock : locks_)
        connect(lock, &QCheckBox::toggled, this, [this] { settingChanged(); });
    connect(chooseFile_, &QPushButton::clicked, this, [this] { chooseTargetFile(); });
    connect(fit_, &QPushButton::clicked, this, [this] { StartFit(); });
    connect(stop_, &QPushButton::clicked, this, [this] { StopFit(); });
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fit_->setDefault(true);
    showTargetControls();
    showRunning(false);
    showLinkedOutputs();
    showTarget();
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
    if (targetList_->currentIndex() == TARGET_FILE)
        settingChanged(); // the list tells when it changes itself
    else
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
    stale_ = false;
    page_->Graph()->ClearProposal();
    outcome_->clear();
    progress_->setValue(0);
    stopRequested_ = false;
    const FitOptions options = Options();
    resultLocked_ = options.locked;
    fittedFrom_ = page_->Filters();
    showProposal();
    showStale();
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
        showProposal();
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
    showStale();
}

void FitDialog::showRunning(bool running)
{
    fit_->setEnabled(!running);
    stop_->setEnabled(running);
    apply_->setEnabled(!running && result_.has_value() && !stale_);
}

void FitDialog::settingChanged()
{
    showTarget();
    if (Running() || result_) {
        stale_ = true;
        showStale();
    }
}

// The target of the settings as they stand, over the range the fit would use; none while the
// settings give no target (a target file not chosen yet, a range the measurement misses).
void FitDialog::showTarget()
{
    const Measurement *measurement = page_->MeasurementOverlay();
    FitCurves curves;
    if (!measurement || PrepareFitCurves(*measurement, Options(), curves) != FitStatus::Done) {
        page_->Graph()->ClearTarget();
        return;
    }
    auto target = std::make_shared<Measurement>();
    target->frequency = std::move(curves.hz);
    target->level = std::move(curves.target);
    page_->Graph()->SetTarget(std::move(target), UiText(TXT_FIT_TARGET));
}

// A stale proposal stays in view, greyed, so that it can still be compared; only a new fit
// makes it applicable again.
void FitDialog::showStale()
{
    const bool stale = stale_ && (result_ || Running());
    staleNote_->setVisible(stale);
    outcome_->setEnabled(!stale);
    showProposal();
    if (result_)
        page_->Graph()->SetProposalGreyed(stale);
    apply_->setEnabled(!Running() && result_.has_value() && !stale_);
}

// Each band of the result beside what it was when the fit started; locked bands as they stay.
// Bands the fit leaves as they are, and every band of a stale proposal, are greyed.
void FitDialog::showProposal()
{
    const QColor normal = palette().color(QPalette::Active, QPalette::Text);
    const QColor greyed = palette().color(QPalette::Disabled, QPalette::Text);
    for (int b = 0; b < BAND_COUNT; ++b) {
        for (int column = COLUMN_FREQUENCY; column < COLUMN_COUNT; ++column)
            table_->setItem(b, column, cell(QString()));
        if (!result_)
            continue;
        const BandSetting &band = result_->filters.bands[size_t(b)];
        const BandSetting &was = fittedFrom_.bands[size_t(b)];
        table_->item(b, COLUMN_FREQUENCY)->setText(frequencyText(band.frequency));
        table_->item(b, COLUMN_Q)->setText(QString::number(band.q, 'f', 2));
        table_->item(b, COLUMN_GAIN)->setText(QString::number(band.gain, 'f', 1));
        QString before;
        if (resultLocked_[size_t(b)])
            before = UiText(TXT_FIT_BAND_LOCKED);
        else if (band == was)
            before = UiText(TXT_FIT_BAND_UNCHANGED);
        else
            before = QString::asprintf(Text(TXT_FIT_WAS_VALUE), frequencyText(was.frequency).toUtf8().constData(),
                                       was.q, was.gain);
        QTableWidgetItem *wasItem = table_->item(b, COLUMN_WAS);
        wasItem->setText(before);
        wasItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const bool grey = stale_ || resultLocked_[size_t(b)] || band == was;
        for (int column = COLUMN_FREQUENCY; column < COLUMN_COUNT; ++column)
            table_->item(b, column)->setForeground(grey ? greyed : normal);
    }
}

// "Linked outputs change too: CH2 Front-Right": the link copies every band the fit sets.
void FitDialog::showLinkedOutputs()
{
    const LinkPartners partners = page_->linkedOutputs ? page_->linkedOutputs() : LinkPartners{};
    QStringList names;
    for (int i = 0; i < partners.count; ++i) {
        const int channel = partners.channels[size_t(i)];
        names << QStringLiteral("CH%1 ").arg(channel + 1) + UiText(TXT_FIRST_CHANNEL_NAME + channel);
    }
    linked_->setText(names.isEmpty() ? QString()
                                     : QString::asprintf(Text(TXT_FIT_LINKED),
                                                         names.join(UiText(TXT_LIST_SEPARATOR)).toUtf8().constData()));
    linked_->setVisible(!names.isEmpty());
}

void FitDialog::showEvent(QShowEvent *event)
{
    if (!placed_) {
        placed_ = true;
        place();
    }
    QDialog::showEvent(event);
}

// Where the user left it, when that place is still on a screen; else beside the main window.
// The frame's size is the dialog's with the main window's decoration, which the window manager
// gives both alike. The place is set and kept as the client area's (setGeometry), which every
// platform takes alike before a window is shown; a window's own position (move) is its frame's
// only once the window manager has framed it.
void FitDialog::place()
{
    QWidget *main = page_->window();
    const QRect frame = main->frameGeometry(), client = main->geometry();
    const QPoint decoration = client.topLeft() - frame.topLeft();
    const QSize inside = sizeHint().expandedTo(minimumSize());
    const QSize size = inside + QSize(frame.width() - client.width(), frame.height() - client.height());
    // A place the user chose may hang over a screen's edge, but its top must be on a screen (the
    // title bar to move it by) and half of it at least: a screen since gone drops the place.
    std::optional<QPoint> at = savedPlace();
    if (at) {
        const QRect wanted(*at - decoration, size);
        const QList<QScreen *> screens = QGuiApplication::screens();
        const auto shows = [&wanted](const QScreen *screen) {
            const QRect area = screen->availableGeometry(), seen = area.intersected(wanted);
            return area.contains(QPoint(wanted.center().x(), wanted.top())) &&
                   2 * qint64(seen.width()) * seen.height() >= qint64(wanted.width()) * wanted.height();
        };
        if (std::none_of(screens.begin(), screens.end(), shows))
            at.reset();
    }
    if (!at) {
        const QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        const CVox_Scope *graph = page_->Graph();
        const QRect plot(graph->mapToGlobal(graph->PlotRect().topLeft()), graph->PlotRect().size());
        at = PlaceFitDialog(screen ? screen->availableGeometry() : frame, frame, plot, size) + decoration;
    }
    setGeometry(QRect(*at, inside));
    placedAt_ = *at;
}

void FitDialog::done(int result)
{
    // Nothing stays on the graph after the dialog: an accepted fit is applied by the page.
    stopRequested_ = true;
    if (worker_.joinable())
        worker_.join();
    closed_ = true;
    page_->Graph()->ClearProposal();
    page_->Graph()->ClearTarget();
    if (result == QDialog::Accepted && (!result_ || stale_))
        result = QDialog::Rejected;
    const QPoint at = geometry().topLeft();
    if (placed_ && (at - placedAt_).manhattanLength() > PLACE_SLACK)
        CZB_FileData().WriteSettingString(PLACE_KEY, SETTINGS_STEM,
                                          QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
    QDialog::done(result);
}

QPoint PlaceFitDialog(const QRect &screen, const QRect &window, const QRect &plot, const QSize &size)
{
    const auto clampedY = [&](int y) { return std::clamp(y, screen.top(), screen.bottom() + 1 - size.height()); };
    const auto clampedX = [&](int x) { return std::clamp(x, screen.left(), screen.right() + 1 - size.width()); };
    const QPoint places[] = {
        {window.right() + 1 + PLACE_GAP, clampedY(window.top())},           // right of the window
        {window.left() - PLACE_GAP - size.width(), clampedY(window.top())}, // left of it
        {plot.left() - PLACE_GAP - size.width(), clampedY(window.top())},   // over strips and delay page
        {clampedX(plot.center().x() - size.width() / 2), plot.top() - PLACE_GAP - size.height()}, // above
        {clampedX(plot.center().x() - size.width() / 2), plot.bottom() + 1 + PLACE_GAP},          // below
        {plot.right() + 1 + PLACE_GAP, clampedY(window.top())},                                   // right of the plot
    };
    for (const QPoint &at : places) {
        const QRect rect(at, size);
        if (screen.contains(rect) && !rect.intersects(plot))
            return at;
    }
    return {
        std::max(screen.left(), std::min(plot.left() - PLACE_GAP - size.width(), screen.right() + 1 - size.width())),
        screen.top()};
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
