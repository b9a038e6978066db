// The review of a filter import before anything changes: for each band the filter the file asks
// for and the values the device will get, the bands that go to 0 dB, and every line that was
// refused or skipped with its reason. "Apply" and "Cancel"; when nothing in the file can be
// applied it says so and offers only "Close". A file with the filters of several channels
// ("Channel:" sections) shows a choice of the section that goes to this output; until one is
// chosen nothing applies, and "Apply" says so instead of closing.
#pragma once

#include "presets/FilterText.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class FilterImportDialog : public QDialog {
public:
    // `current` are the channel's bands now; `channel` its index 0..5; `toParametric` tells that
    // applying switches the page from graphic to parametric mode.
    FilterImportDialog(QWidget *parent, const FilterImport &import, const FilterBands &current, int channel,
                       const QString &fileName, bool toParametric);

    // The import for the section chosen, which "Apply" applies.
    const FilterImport &Import() const { return import_; }
    bool CanApply() const { return import_.Applicable(); }
    QLabel *Summary() const { return summary_; }
    // The file's sections, hidden when it has none; with several, the first entry asks for a
    // choice and chooses none.
    QComboBox *SectionList() const { return sections_; }
    // Ten rows, one per band; hidden when nothing can be applied.
    QTableWidget *BandTable() const { return bands_; }
    // The lines refused or skipped, by line number; hidden when there are none.
    QTableWidget *LineTable() const { return lines_; }
    // The notes under the band table (bands set to 0 dB, the switch to parametric mode).
    QLabel *Consequences() const { return consequences_; }
    // "Apply"; hidden when nothing in the file can be applied, disabled when nothing in the
    // section chosen can.
    QPushButton *ApplyButton() const { return apply_; }
    // "Cancel", or "Close" when nothing can be applied.
    QPushButton *CloseButton() const { return close_; }

private:
    void chooseSection(int section);
    void apply();
    void showImport();
    void fillBands();
    void fillLines();

    FilterImport import_;
    FilterBands current_;
    QString channelName_;
    bool toParametric_ = false;
    QLabel *summary_ = nullptr;
    QComboBox *sections_ = nullptr;
    QTableWidget *bands_ = nullptr;
    QLabel *linesTitle_ = nullptr;
    QTableWidget *lines_ = nullptr;
    QLabel *consequences_ = nullptr;
    QPushButton *apply_ = nullptr;
    QPushButton *close_ = nullptr;
};

// Shows the dialog and waits for the user: QDialog::Accepted when "Apply" was pressed. Tests
// replace the wait by a hook that looks at the dialog and answers; pass nullptr to restore it.
using FilterImportDialogHook = std::function<int(FilterImportDialog &)>;
void SetFilterImportDialogHook(FilterImportDialogHook hook);
int RunFilterImportDialog(FilterImportDialog &dialog);
