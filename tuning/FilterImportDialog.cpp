// The filter import's review: two tables and the buttons, in the console's palette.
#include "tuning/FilterImportDialog.h"

#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/Language.h"

#include <QApplication>
#include <QComboBox>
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

// When set, it is called by RunFilterImportDialog in place of showing the dialog.
FilterImportDialogHook g_hook;

constexpr int BAND_COLUMNS = 8;
// The file's and the device's values take three columns each, for frequency, gain and Q: 2 to 4
// and 5 to 7. With the band and the line that makes the 8 of BAND_COLUMNS; the four numbers must
// change together.
constexpr int COLUMN_BAND = 0, COLUMN_LINE = 1, COLUMN_FILE = 2, COLUMN_DEVICE = 5;
// Values the device holds differently from the file, and refused lines.
const QColor CHANGED(0x2c, 0x8c, 0xd6);
const QColor REFUSED(0xe8, 0xa0, 0x40);
const QString NOTHING = QStringLiteral("–");

// Seven significant digits without trailing zeros: 1000 stays "1000", and 12345.678 becomes
// "12345.68".
QString frequencyText(double hz)
{
    return QString::number(hz, 'g', 7);
}

QString gainText(double db, int decimals)
{
    // Minus zero compares equal to zero, so this replaces it with plain zero and no sign can show
    // in front of 0.0.
    return QString::number(db == 0 ? 0.0 : db, 'f', decimals);
}

QString qText(double q)
{
    return QString::number(q, 'g', 6);
}

// Right-aligned by default, as most cells hold numbers. Enabled is the only flag: the cell is
// drawn in normal colours but can be neither selected nor edited. The caller hands the item to a
// table, which then owns it.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// The headers are consecutive texts starting at `firstHeaderRow`, so the order of the texts is the
// order of the columns. The parent owns the table.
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
    // Each call starts again from the contents, so the padding added below does not pile up when
    // another section is chosen.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    int width = 2 * table->frameWidth();
    for (int c = 0; c < table->columnCount(); ++c) {
        table->setColumnWidth(c, table->columnWidth(c) + COLUMN_PADDING);
        width += table->columnWidth(c);
    }
    // The header's own height is only right once it is shown; its size hint is right now.
    int height = 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height();
    // Counts the real rows up to the limit: with a limit of 8, a table of 3 rows gets three row
    // heights and one of 12 gets eight.
    for (int r = 0; r < std::min(table->rowCount(), visibleRows); ++r)
        height += table->rowHeight(r);
    // The scroll bar takes its width from the columns' space; as no horizontal bar is offered, the
    // last column would otherwise be cut off.
    if (table->rowCount() > visibleRows)
        width += table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    // Only the height is fixed; the width is a lower bound, so the table can grow with the dialog.
    table->setMinimumWidth(width);
    table->setFixedHeight(height);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(table->rowCount() <= visibleRows ? Qt::ScrollBarAlwaysOff
                                                                       : Qt::ScrollBarAsNeeded);
}

} // namespace

// Creates every widget once, whatever the file holds; showImport then fills, shows or hides them,
// here and after each choice of a section. `channel` counts from zero.
FilterImportDialog::FilterImportDialog(QWidget *parent, const FilterImport &import, const FilterBands &current,
                                       int channel, const QString &fileName, bool toParametric)
    : QDialog(parent), import_(import), current_(current), toParametric_(toParametric)
{
    setWindowTitle(UiText(TXT_FILTER_IMPORT_TITLE) + QStringLiteral(" – ") + fileName);
    // The clamp keeps the text number within the six channel names, so that another channel number
    // cannot pick an unrelated text. The number after "CH" is not limited.
    channelName_ =
        QStringLiteral("CH%1 %2").arg(channel + 1).arg(UiText(TXT_FIRST_CHANNEL_NAME + std::clamp(channel, 0, 5)));
    auto *column = new QVBoxLayout(this);

    // The choice of a section comes first: what the tables show depends on it.
    sections_ = new QComboBox(this);
    // The entry asking for a choice appears only when there is one to make; a single section
    // stands alone in the list.
    if (import_.sections.size() > 1)
        sections_->addItem(UiText(TXT_FILTER_SECTION_CHOOSE), FILTER_NO_SECTION);
    // Each entry carries its section's index as data, since its place in the list may differ: with
    // two sections the request to choose stands at 0, and the first section stands at 1 with data
    // 0.
    for (size_t i = 0; i < import_.sections.size(); ++i) {
        const FilterSection &section = import_.sections[i];
        sections_->addItem(QString::asprintf(Text(TXT_FILTER_SECTION_ITEM), section.name.c_str(), section.line),
                           int(i));
    }
    // findData gives -1 when no entry carries the import's section; the first entry is taken then.
    sections_->setCurrentIndex(std::max(0, sections_->findData(import_.section)));
    auto *sectionRow = new QHBoxLayout;
    auto *sectionLabel = new QLabel(UiText(TXT_FILTER_SECTION_LABEL), this);
    sectionLabel->setBuddy(sections_);
    sectionRow->addWidget(sectionLabel);
    sectionRow->addWidget(sections_, 1);
    sectionLabel->setVisible(!import_.sections.empty());
    sections_->setVisible(!import_.sections.empty());
    column->addLayout(sectionRow);

    summary_ = new QLabel(this);
    column->addWidget(summary_);
    bands_ = newTable(this, BAND_COUNT, BAND_COLUMNS, TXT_FIRST_FILTER_COLUMN);
    column->addWidget(bands_);
    consequences_ = new QLabel(this);
    column->addWidget(consequences_);

    column->addSpacing(6);
    linesTitle_ = new QLabel(UiText(TXT_FILTER_SKIPPED_TITLE), this);
    column->addWidget(linesTitle_);
    // Columns "Line" and "Reason".
    lines_ = newTable(this, 0, 2, TXT_FIRST_FILTER_COLUMN + 1);
    // newTable has put the text of the following band column here, which does not fit this table,
    // so it is replaced.
    lines_->setHorizontalHeaderItem(1, new QTableWidgetItem(UiText(TXT_FILTER_REASON_COLUMN)));
    lines_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(lines_);

    // "Apply" stays for a file whose sections may apply something; one without sections and
    // without anything to apply offers only "Close".
    const bool offersApply = import_.Applicable() || !import_.sections.empty();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const MessageBoxCaptions captions = CaptionsForLanguage(CurrentLanguageIdentifier());
    apply_ = new QPushButton(UiText(TXT_APPLY), this);
    // Exactly one of the two buttons is the default, so Enter applies where there may be something
    // to apply and closes the dialog otherwise.
    apply_->setDefault(offersApply);
    apply_->setVisible(offersApply);
    // Goes through apply() rather than straight to accept(), so that a section still to be chosen
    // is noticed first.
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    buttons->addWidget(apply_);
    close_ = new QPushButton(offersApply ? QString::fromUtf8(captions.cancel) : UiText(TXT_CLOSE), this);
    close_->setDefault(!offersApply);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close_);
    column->addLayout(buttons);

    // Connected only now: filling the list and setting its index also emit this signal, and
    // chooseSection would then use widgets that did not exist yet. The slot reads the entry's
    // data, not its position.
    connect(sections_, &QComboBox::currentIndexChanged, this,
            [this](int entry) { chooseSection(sections_->itemData(entry).toInt()); });
    showImport();
}

// `section` is an index into the import's sections, or FILTER_NO_SECTION for the entry that asks
// for a choice. The import is moved in and replaced by the result, so nothing may use the old one
// in between.
void FilterImportDialog::chooseSection(int section)
{
    import_ = ChooseFilterSection(std::move(import_), section);
    showImport();
    // The band table and the lines may have appeared or gone, so the dialog is fitted to what is
    // visible now.
    adjustSize();
}

// While a section is missing, the button stays enabled and a click explains what to do, then leads
// to the list. An import with nothing to apply never closes the dialog as accepted.
void FilterImportDialog::apply()
{
    if (import_.NeedsSection()) {
        ShowMessageOwned(UiText(TXT_FILTER_IMPORT_TITLE), UiText(TXT_FILTER_SECTION_NEEDED), this,
                         MB_OK | MB_ICONWARNING);
        sections_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (import_.Applicable())
        accept();
}

// Brings every widget that depends on the import in line with `import_`; whatever replaces
// `import_` must call this afterwards.
void FilterImportDialog::showImport()
{
    const bool applicable = import_.Applicable();
    // Asked before anything else, as a file still waiting for its section would otherwise be
    // announced as holding nothing to import.
    if (import_.NeedsSection())
        summary_->setText(UiText(TXT_FILTER_SECTION_NEEDED));
    else if (applicable)
        summary_->setText(QString::asprintf(Text(TXT_FILTER_IMPORT_SUMMARY), int(import_.filters.size()),
                                            channelName_.toUtf8().constData()));
    else
        summary_->setText(UiText(TXT_FILTER_NOTHING));

    bands_->setVisible(applicable);
    if (applicable)
        fillBands();
    QStringList consequences;
    // The text names the first band without a filter: 3 imported filters give 4, while a file that
    // fills every band gives no such line.
    if (applicable && import_.filters.size() < size_t(BAND_COUNT))
        consequences << QString::asprintf(Text(TXT_FILTER_ZERO_BANDS), int(import_.filters.size()) + 1);
    if (applicable && toParametric_)
        consequences << UiText(TXT_FILTER_TO_PARAMETRIC);
    consequences_->setText(consequences.join(QLatin1Char('\n')));
    consequences_->setVisible(!consequences.isEmpty());

    const bool anyLines = !import_.refused.empty() || !import_.notes.empty();
    linesTitle_->setVisible(anyLines);
    lines_->setVisible(anyLines);
    // Runs even when the table is hidden, so that no rows of an earlier section are left in it.
    fillLines();
    apply_->setEnabled(applicable || import_.NeedsSection());
}

// Sets what the file asks for beside what the device would hold after applying. Runs again for
// each applicable choice; setItem then deletes the cell it replaces.
void FilterImportDialog::fillBands()
{
    const FilterBands after = ApplyFilterImport(import_, current_);
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    for (int b = 0; b < BAND_COUNT; ++b) {
        const FilterBand &device = after[size_t(b)];
        // Filters go to the bands in the file's order, starting at the first band, so the number
        // of filters alone tells which bands are imported.
        const bool imported = size_t(b) < import_.filters.size();
        bands_->setItem(b, COLUMN_BAND, cell(QString::number(b + 1), Qt::AlignCenter));
        const QString deviceTexts[] = {frequencyText(device.frequency), gainText(device.gain, 1), qText(device.q)};
        if (imported) {
            const ImportedFilter &filter = import_.filters[size_t(b)];
            bands_->setItem(b, COLUMN_LINE, cell(QString::number(filter.line), Qt::AlignCenter));
            const QString fileTexts[] = {frequencyText(filter.asked.frequency), gainText(filter.asked.gain, 2),
                                         qText(filter.asked.q)};
            // Compares the numbers and not their texts, which are rounded, so a value can be
            // coloured although both cells read alike.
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
    // Comes after the cells are filled, because the widths and heights are measured from their
    // contents.
    fitTable(bands_, BAND_COUNT);
}

// Merges refused lines and notes into one list in the file's order, so that the user can follow it
// beside the file.
void FilterImportDialog::fillLines()
{
    struct Line {
        int line;
        QString reason;
        bool refused;
    };
    std::vector<Line> lines;
    const int language = CurrentLanguage();
    for (const FilterRefusal &refusal : import_.refused)
        lines.push_back({refusal.line, QString::fromStdString(FilterRefusalText(refusal, language)), true});
    for (const FilterNote &note : import_.notes)
        lines.push_back({note.line, QString::fromStdString(FilterNoteText(note, language)), false});
    // Stable, and the refusals were added first: when a refusal and a note share a line, the
    // refusal stands above the note.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.line < b.line; });
    const bool more = import_.refusedUnlisted > 0;

    lines_->clearContents();
    // One more row than entries when some refusals are only counted: 5 entries and 2 unlisted
    // refusals make 6 rows, and the last, at index 5, gives the count.
    lines_->setRowCount(int(lines.size()) + (more ? 1 : 0));
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines_->setItem(int(i), 0, cell(QString::number(lines[i].line), Qt::AlignCenter));
        QTableWidgetItem *reason = cell(lines[i].reason, Qt::AlignLeft | Qt::AlignVCenter);
        reason->setForeground(lines[i].refused ? REFUSED : muted);
        lines_->setItem(int(i), 1, reason);
    }
    if (more)
        lines_->setItem(int(lines.size()), 1,
                        cell(QString::asprintf(Text(TXT_FILTER_MORE_REFUSED), int(import_.refusedUnlisted)),
                             Qt::AlignLeft | Qt::AlignVCenter));
    // Up to eight lines at once; more scroll. The reasons take what the dialog's width leaves.
    lines_->horizontalHeader()->setStretchLastSection(false);
    // Measured while the last column is not stretched; otherwise its stretched width would go into
    // the table's minimum width.
    fitTable(lines_, 8);
    lines_->horizontalHeader()->setStretchLastSection(true);
}

// Holds for every later review in the program; an empty hook brings the dialog itself back.
void SetFilterImportDialogHook(FilterImportDialogHook hook)
{
    g_hook = std::move(hook);
}

// Returns the dialog's result code. A hook must do the same, since importFilters applies the
// filters only on QDialog::Accepted.
int RunFilterImportDialog(FilterImportDialog &dialog)
{
    if (g_hook)
        return g_hook(dialog);
    return dialog.exec();
}
