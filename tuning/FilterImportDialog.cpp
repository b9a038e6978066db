// The filter import's review: two tables and the buttons, in the console's palette.
#include "tuning/FilterImportDialog.h"

#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/Language.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

FilterImportDialogHook g_hook;

constexpr int BAND_COLUMNS = 8;
constexpr int COLUMN_BAND = 0, COLUMN_LINE = 1, COLUMN_FILE = 2, COLUMN_DEVICE = 5;
// Values the device holds differently from the file, and refused lines.
const QColor CHANGED(0x2c, 0x8c, 0xd6);
const QColor REFUSED(0xe8, 0xa0, 0x40);
const QString NOTHING = QStringLiteral("–");

QString frequencyText(double hz)
{
    return QString::number(hz, 'g', 7);
}

QString gainText(double db, int decimals)
{
    return QString::number(db == 0 ? 0.0 : db, 'f', decimals);
}

QString qText(double q)
{
    return QString::number(q, 'g', 6);
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTableWidget *newTable(QWidget *parent, int rows, int columns, int firstHeaderRow)
{
    auto *table = new QTableWidget(rows, columns, parent);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << UiText(firstHeaderRow + c);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    return table;
}

// The whole table without scrolling, up to a number of rows; the columns a little wider than
// their texts, so that neighbouring numbers stand apart.
void fitTable(QTableWidget *table, int visibleRows)
{
    constexpr int COLUMN_PADDING = 14;
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    int width = 2 * table->frameWidth();
    for (int c = 0; c < table->columnCount(); ++c) {
        table->setColumnWidth(c, table->columnWidth(c) + COLUMN_PADDING);
        width += table->columnWidth(c);
    }
    // The header's own height is only right once it is shown; its size hint is right now.
    int height = 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < std::min(table->rowCount(), visibleRows); ++r)
        height += table->rowHeight(r);
    if (table->rowCount() > visibleRows)
        width += table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    table->setMinimumWidth(width);
    table->setFixedHeight(height);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (table->rowCount() <= visibleRows)
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

FilterImportDialog::FilterImportDialog(QWidget *parent, const FilterImport &import, const FilterBands &current,
                                       int channel, const QString &fileName, bool toParametric)
    : QDialog(parent), canApply_(import.Applicable())
{
    setWindowTitle(UiText(TXT_FILTER_IMPORT_TITLE) + QStringLiteral(" – ") + fileName);
    auto *column = new QVBoxLayout(this);

    const QString channelName =
        QStringLiteral("CH%1 %2").arg(channel + 1).arg(UiText(TXT_FIRST_CHANNEL_NAME + std::clamp(channel, 0, 5)));
    summary_ = new QLabel(canApply_ ? QString::asprintf(Text(TXT_FILTER_IMPORT_SUMMARY), int(import.filters.size()),
                                                        channelName.toUtf8().constData())
                                    : UiText(TXT_FILTER_NOTHING),
                          this);
    column->addWidget(summary_);

    if (canApply_) {
        fillBands(import, current);
        column->addWidget(bands_);
        QStringList consequences;
        if (import.filters.size() < size_t(BAND_COUNT))
            consequences << QString::asprintf(Text(TXT_FILTER_ZERO_BANDS), int(import.filters.size()) + 1);
        if (toParametric)
            consequences << UiText(TXT_FILTER_TO_PARAMETRIC);
        consequences_ = new QLabel(consequences.join(QLatin1Char('\n')), this);
        consequences_->setVisible(!consequences.isEmpty());
        column->addWidget(consequences_);
    }

    if (!import.refused.empty() || !import.notes.empty()) {
        column->addSpacing(6);
        column->addWidget(new QLabel(UiText(TXT_FILTER_SKIPPED_TITLE), this));
        fillLines(import);
        column->addWidget(lines_);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const MessageBoxCaptions captions = CaptionsForLanguage(CurrentLanguageIdentifier());
    if (canApply_) {
        apply_ = new QPushButton(UiText(TXT_APPLY), this);
        apply_->setDefault(true);
        connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(apply_);
    }
    close_ = new QPushButton(canApply_ ? QString::fromUtf8(captions.cancel) : UiText(TXT_CLOSE), this);
    close_->setDefault(!canApply_);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close_);
    column->addLayout(buttons);
}

void FilterImportDialog::fillBands(const FilterImport &import, const FilterBands &current)
{
    bands_ = newTable(this, BAND_COUNT, BAND_COLUMNS, TXT_FIRST_FILTER_COLUMN);
    const FilterBands after = ApplyFilterImport(import, current);
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    for (int b = 0; b < BAND_COUNT; ++b) {
        const FilterBand &device = after[size_t(b)];
        const bool imported = size_t(b) < import.filters.size();
        bands_->setItem(b, COLUMN_BAND, cell(QString::number(b + 1), Qt::AlignCenter));
        const QString deviceTexts[] = {frequencyText(device.frequency), gainText(device.gain, 1), qText(device.q)};
        if (imported) {
            const ImportedFilter &filter = import.filters[size_t(b)];
            bands_->setItem(b, COLUMN_LINE, cell(QString::number(filter.line), Qt::AlignCenter));
            const QString fileTexts[] = {frequencyText(filter.asked.frequency), gainText(filter.asked.gain, 2),
                                         qText(filter.asked.q)};
            const bool same[] = {device.frequency == filter.asked.frequency, device.gain == filter.asked.gain,
                                 device.q == filter.asked.q};
            for (int v = 0; v < 3; ++v) {
                bands_->setItem(b, COLUMN_FILE + v, cell(fileTexts[v]));
                QTableWidgetItem *held = cell(deviceTexts[v]);
                if (!same[v])
                    held->setForeground(CHANGED);
                bands_->setItem(b, COLUMN_DEVICE + v, held);
            }
        } else {
            // Kept frequency and Q at 0 dB: the file has no filter for this band.
            bands_->setItem(b, COLUMN_LINE, cell(NOTHING, Qt::AlignCenter));
            for (int v = 0; v < 3; ++v) {
                bands_->setItem(b, COLUMN_FILE + v, cell(NOTHING, Qt::AlignCenter));
                QTableWidgetItem *held = cell(deviceTexts[v]);
                held->setForeground(muted);
                bands_->setItem(b, COLUMN_DEVICE + v, held);
            }
        }
    }
    fitTable(bands_, BAND_COUNT);
}

void FilterImportDialog::fillLines(const FilterImport &import)
{
    struct Line {
        int line;
        QString reason;
        bool refused;
    };
    std::vector<Line> lines;
    const int language = CurrentLanguage();
    for (const FilterRefusal &refusal : import.refused)
        lines.push_back({refusal.line, QString::fromStdString(FilterRefusalText(refusal, language)), true});
    for (const FilterNote &note : import.notes)
        lines.push_back({note.line, QString::fromStdString(FilterNoteText(note, language)), false});
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.line < b.line; });
    const bool more = import.refusedUnlisted > 0;

    // Columns "Line" and "Reason".
    lines_ = newTable(this, int(lines.size()) + (more ? 1 : 0), 2, TXT_FIRST_FILTER_COLUMN + 1);
    lines_->setHorizontalHeaderItem(1, new QTableWidgetItem(UiText(TXT_FILTER_REASON_COLUMN)));
    lines_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines_->setItem(int(i), 0, cell(QString::number(lines[i].line), Qt::AlignCenter));
        QTableWidgetItem *reason = cell(lines[i].reason, Qt::AlignLeft | Qt::AlignVCenter);
        reason->setForeground(lines[i].refused ? REFUSED : muted);
        lines_->setItem(int(i), 1, reason);
    }
    if (more)
        lines_->setItem(int(lines.size()), 1,
                        cell(QString::asprintf(Text(TXT_FILTER_MORE_REFUSED), int(import.refusedUnlisted)),
                             Qt::AlignLeft | Qt::AlignVCenter));
    // Up to eight lines at once; more scroll. The reasons take what the dialog's width leaves.
    fitTable(lines_, 8);
    lines_->horizontalHeader()->setStretchLastSection(true);
}

void SetFilterImportDialogHook(FilterImportDialogHook hook)
{
    g_hook = std::move(hook);
}

int RunFilterImportDialog(FilterImportDialog &dialog)
{
    if (g_hook)
        return g_hook(dialog);
    return dialog.exec();
}
