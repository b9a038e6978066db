// The equaliser page's filter text files: the ten bands of the page's channel read from and
// written to the plain-text filter lists that measurement and equaliser programs exchange.
#include "tuning/CWin_EQ.h"

#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/Language.h"
#include "tuning/FilterImportDialog.h"
#include "tuning/ParameterModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The folder of the last filter file read or written, where the next dialog opens.
QString g_lastFolder;

// Gives the path in the platform's own form, wide characters on Windows and the bytes of
// QFile::encodeName elsewhere, so that a name with accented or non-Latin letters still leads to
// the file the user picked.
std::filesystem::path pathFromName(const QString &name)
{
#if defined(_WIN32)
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

// The part that reading and writing share. `caption` is the number of a text, not the text itself;
// the folder stays empty until a filter file has been chosen in this run.
FileDialogRequest filterFileRequest(QWidget *owner, int caption, const QString &filter)
{
    FileDialogRequest request;
    request.caption = UiText(caption);
    request.directory = g_lastFolder;
    request.filter = filter;
    request.defaultExtension = QStringLiteral(".txt");
    request.languageId = CurrentLanguageIdentifier();
    request.owner = owner;
    return request;
}

} // namespace

// Takes the values from the page's controls, not from the registers. The import review compares
// against them, the fit starts from them and the export writes them.
FilterBands CWin_EQ::Bands() const
{
    FilterBands bands;
    for (int b = 0; b < BAND_COUNT; ++b)
        bands[size_t(b)] = {FrequencyBox(b)->GetValue(), GainBox(b)->GetValue(), QBox(b)->GetValue()};
    return bands;
}

// Choose, read, review, apply: the bands are touched only after the review is accepted, so a
// cancelled dialog or a file with a problem leaves the page as it was.
void CWin_EQ::importFilters()
{
    const QString filter =
        UiText(TXT_FILTER_FILES) + QStringLiteral("|*.txt|") + UiText(TXT_ALL_FILES) + QStringLiteral("|*.*||");
    const std::optional<QString> chosen = GetOpenFileName(filterFileRequest(this, TXT_FILTER_IMPORT_TITLE, filter));
    if (!chosen || chosen->isEmpty())
        return;
    // Remembered before the file is read, so that after a file with a problem the next dialog
    // still opens in the same folder.
    g_lastFolder = QFileInfo(*chosen).absolutePath();
    const FilterImport import = ReadFilterTextFile(pathFromName(*chosen));
    if (import.problem != FilterFileProblem::None) {
        ShowMessageOwned(UiText(TXT_FILTER_IMPORT_TITLE),
                         QString::fromStdString(FilterFileProblemText(import.problem, CurrentLanguage())), this,
                         MB_OK | MB_ICONWARNING);
        return;
    }
    // The section is chosen inside the review, so the import applied below is the one taken back
    // from it, not the one read above.
    FilterImportDialog review(this, import, Bands(), Channel(), QFileInfo(*chosen).fileName(), GraphicMode());
    if (RunFilterImportDialog(review) == QDialog::Accepted)
        ApplyImportedFilters(review.Import());
}

void CWin_EQ::ApplyImportedFilters(const FilterImport &import)
{
    if (!import.Applicable())
        return;
    // Every band is written, also those the file has no filter for: they keep frequency and Q but
    // must drop to 0 dB. With 3 filters in the file, bands 4 to 10 are the ones that go flat.
    std::array<bool, BAND_COUNT> all;
    all.fill(true);
    setBands(ApplyFilterImport(import, Bands()), all, EditAction::ImportFilters);
}

// Locked bands are left out through the `change` mask: setBands neither shows nor reports them,
// and their saved bypass gain survives.
void CWin_EQ::ApplyFittedFilters(const ChannelFilters &fitted, const std::array<bool, BAND_COUNT> &locked)
{
    FilterBands bands = Bands();
    std::array<bool, BAND_COUNT> change{};
    for (int b = 0; b < BAND_COUNT; ++b) {
        const BandSetting &band = fitted.bands[size_t(b)];
        change[size_t(b)] = !locked[size_t(b)];
        if (change[size_t(b)])
            bands[size_t(b)] = {band.frequency, band.gain, band.q};
    }
    setBands(bands, change, EditAction::Fit);
}

// The common end of import and fit. The bracket makes one action, named by `action`, of up to
// three reports per band; a return added between beginAction and endAction would leave the action
// open.
void CWin_EQ::setBands(const FilterBands &bands, const std::array<bool, BAND_COUNT> &change, EditAction action)
{
    beginAction(action);
    // Frequencies and Q of their own need the parametric mode; its switch reports nothing
    // itself here, as the bands' values follow below.
    SetParametricMode(true);
    for (int b = 0; b < BAND_COUNT; ++b) {
        if (!change[size_t(b)])
            continue;
        const FilterBand &band = bands[size_t(b)];
        // Encoded once, so that the page shows and reports the same register values, and the boxes
        // take what the register can hold rather than the exact figure asked for.
        const int frequency = EncodeFrequency(band.frequency), q = EncodeQ(band.q), gain = EncodeGain(band.gain);
        Decode(EQ_BAND_FREQUENCY + b, frequency);
        Decode(EQ_BAND_Q + b, q);
        Decode(EQ_BAND_GAIN + b, gain);
        // The new response replaces the band: no bypassed gain is left to bring back.
        savedGains_[size_t(b)] = 0;
        // Reported only after all three values are decoded, so the band is complete on the page
        // when the first report goes out.
        report(EQ_BAND_FREQUENCY + b, frequency);
        report(EQ_BAND_Q + b, q);
        report(EQ_BAND_GAIN + b, gain);
    }
    refreshBypass();
    highlight(-1); // no band marked
    endAction();
}

void CWin_EQ::exportFilters()
{
    // Name and pattern alternate between the bars. Both forms end in .txt, so the extension cannot
    // tell later which one was picked.
    const QString filter = UiText(TXT_FILTER_NUMBERED_FORM) + QStringLiteral("|*.txt|") +
                           UiText(TXT_FILTER_CONFIGURATION_FORM) + QStringLiteral("|*.txt||");
    FileDialogRequest request = filterFileRequest(this, TXT_FILTER_EXPORT_TITLE, filter);
    // "CH2 Front-Right filters 2026-05-04.txt": the output and the day, in the current language.
    request.fileName =
        QString::asprintf(Text(TXT_FILTER_EXPORT_NAME), Channel() + 1, Text(TXT_FIRST_CHANNEL_NAME + Channel()),
                          QDate::currentDate().toString(Qt::ISODate).toUtf8().constData()) +
        QStringLiteral(".txt");
    const std::optional<SaveFileChoice> chosen = GetSaveFileName(request);
    if (!chosen || chosen->path.isEmpty())
        return;
    g_lastFolder = QFileInfo(chosen->path).absolutePath();
    // The entry picked in the dialog decides: index 1 gives the configuration form, any other
    // value the numbered one.
    const FilterTextForm form = chosen->filterIndex == 1 ? FilterTextForm::Configuration : FilterTextForm::Numbered;
    // Header lines in plain ASCII, which every program reads.
    FilterTextHeader header;
    // Without an application version the text would end in a space, which trimming removes.
    header.program = ("MVT330 console " + QCoreApplication::applicationVersion()).trimmed().toStdString();
    header.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    // The channel's name is asked for in English here, unlike in the suggested file name, which
    // follows the current language.
    header.notes = "CH" + std::to_string(Channel() + 1) + " " + Text(TXT_FIRST_CHANNEL_NAME + Channel(), LANG_ENGLISH);
    if (!WriteFilterTextFile(pathFromName(chosen->path), FormatFilterText(Bands(), form, header))) {
        ShowMessageOwned(
            UiText(TXT_FILTER_EXPORT_TITLE),
            QString::asprintf(Text(TXT_FILTER_WRITE_FAILED), QFileInfo(chosen->path).fileName().toUtf8().constData()),
            this, MB_OK | MB_ICONERROR);
        return;
    }
    const QString written = QDir::toNativeSeparators(QFileInfo(chosen->path).absoluteFilePath());
    // asprintf reads %s as UTF-8, hence the conversion; the temporary bytes live until the call
    // has returned.
    ShowMessageOwned(UiText(TXT_FILTER_EXPORT_TITLE),
                     QString::asprintf(Text(TXT_FILTER_EXPORTED), Channel() + 1, written.toUtf8().constData()), this,
                     MB_OK | MB_ICONINFORMATION);
}
