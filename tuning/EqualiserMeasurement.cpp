// The equaliser page's measurement overlay: a measured response drawn on the graph with the
// response it would have through the channel's filters, kept in the settings between runs.
#include "tuning/CWin_EQ.h"

#include "controls/CVox_Scope.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/MeasurementFile.h"
#include "tuning/FitDialog.h"

#include <QFileInfo>
#include <QInputDialog>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The offset in the settings: "-2.5|/path/to/file.txt" (the path may hold '|' itself).
constexpr char SEPARATOR = '|';
// Applied to each way an offset comes in: the dialog's range, SetMeasurementOffset and the value
// read back at start-up.
constexpr double OFFSET_LIMIT = 40.0; // dB either way
// Writing and restoring both use this name; with another one, the overlays stored so far would not
// be found at the next start.
const std::filesystem::path SETTINGS_FILE = "Language";

// One key for each channel, counted from one: channel 0 is kept under "Measurement1".
std::string settingKey(int channel)
{
    return "Measurement" + std::to_string(channel + 1);
}

std::filesystem::path filePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Null on failure, with the problem and its line left in `result`. On success the points are moved
// out of `result`, so the caller must use the returned pointer and no longer `result.measurement`.
std::shared_ptr<const Measurement> readMeasurement(const QString &path, MeasurementResult &result)
{
    result = ReadMeasurementFile(filePath(path));
    return result.Ok() ? std::make_shared<const Measurement>(std::move(result.measurement)) : nullptr;
}

} // namespace

// `near` is a file, not a folder: the dialog opens in the folder that holds it, or where the
// dialog itself decides when `near` is empty. An empty choice counts as a cancelled one.
std::optional<QString> ChooseMeasurementFile(const QString &caption, const QString &near, QWidget *owner)
{
    FileDialogRequest request;
    request.caption = caption;
    if (!near.isEmpty())
        request.directory = QFileInfo(near).absolutePath();
    request.filter = UiText(TXT_MEASUREMENT_FILTER);
    request.languageId = CurrentLanguageIdentifier();
    request.owner = owner;
    std::optional<QString> chosen = GetOpenFileName(request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

QString MeasurementProblemMessage(const MeasurementResult &result)
{
    // There is no default case, so that a compiler can warn when a problem is added without a
    // text; such a value would reach the empty string at the end.
    switch (result.problem) {
    case MeasurementProblem::None:
        return QString();
    case MeasurementProblem::CannotRead:
        return UiText(TXT_MEASUREMENT_CANNOT_READ);
    case MeasurementProblem::TooLarge:
        return UiText(TXT_MEASUREMENT_TOO_LARGE);
    case MeasurementProblem::NotAPoint:
        return QString::asprintf(Text(TXT_MEASUREMENT_NOT_A_POINT), result.line);
    case MeasurementProblem::BadFrequency:
        return QString::asprintf(Text(TXT_MEASUREMENT_BAD_FREQUENCY), result.line);
    case MeasurementProblem::FrequencyOutOfRange:
        return QString::asprintf(Text(TXT_MEASUREMENT_FREQUENCY_RANGE), result.line);
    case MeasurementProblem::BadLevel:
        return QString::asprintf(Text(TXT_MEASUREMENT_BAD_LEVEL), result.line);
    case MeasurementProblem::TooFewPoints:
        return UiText(TXT_MEASUREMENT_TOO_FEW_POINTS);
    }
    return QString();
}

// The graph holds the measurement and its offset, while the page keeps the file's path. The
// pointer is only lent: do not keep it past a change or removal of the overlay.
const Measurement *CWin_EQ::MeasurementOverlay() const
{
    return Graph()->ShownMeasurement();
}

double CWin_EQ::MeasurementOffset() const
{
    return Graph()->MeasurementOffset();
}

double CWin_EQ::MeasurementReference() const
{
    return Graph()->MeasurementReference();
}

bool CWin_EQ::hasMeasurement() const
{
    return Graph()->HasMeasurement();
}

// The path of the present overlay goes along, so that the dialog opens beside the file loaded
// last.
void CWin_EQ::loadMeasurement()
{
    if (const std::optional<QString> chosen =
            ChooseMeasurementFile(UiText(TXT_LOAD_MEASUREMENT), measurementPath_, this))
        OpenMeasurement(*chosen);
}

// The file is read before anything changes: when that fails, the user is told why, and the earlier
// overlay, its path and its setting remain.
bool CWin_EQ::OpenMeasurement(const QString &path)
{
    MeasurementResult result;
    std::shared_ptr<const Measurement> measurement = readMeasurement(path, result);
    if (!measurement) {
        const QString heading =
            QString::asprintf(Text(TXT_MEASUREMENT_NOT_LOADED), QFileInfo(path).fileName().toUtf8().constData());
        ShowMessage(heading + QLatin1Char('\n') + MeasurementProblemMessage(result), UiText(TXT_TIP),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    // Made absolute because the setting is read in a later run, which may start in another working
    // directory.
    measurementPath_ = QFileInfo(path).absoluteFilePath();
    Graph()->SetMeasurement(std::move(measurement));
    // Must come last, as it takes the path from the page and the offset from the graph.
    saveMeasurementSetting();
    return true;
}

void CWin_EQ::SetMeasurementOffset(double db)
{
    // Infinite values and NaN are turned away first; NaN would pass through the clamp unchanged.
    // Finite values are limited: 55 becomes 40 and -100 becomes -40.
    if (!hasMeasurement() || !std::isfinite(db))
        return;
    Graph()->SetMeasurementOffset(std::clamp(db, -OFFSET_LIMIT, OFFSET_LIMIT));
    saveMeasurementSetting();
}

void CWin_EQ::removeMeasurement()
{
    Graph()->ClearMeasurement();
    // Cleared before the setting is saved, since the empty path is what makes
    // saveMeasurementSetting write an empty value.
    measurementPath_.clear();
    saveMeasurementSetting();
}

void CWin_EQ::askMeasurementOffset()
{
    if (!hasMeasurement())
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle(UiText(TXT_MEASUREMENT_OFFSET).remove(QStringLiteral("...")));
    dialog.setLabelText(UiText(TXT_MEASUREMENT_OFFSET_PROMPT));
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleRange(-OFFSET_LIMIT, OFFSET_LIMIT);
    dialog.setDoubleDecimals(1);
    dialog.setDoubleStep(0.5);
    // Set after the range and the decimals, because the input field fits the value to both.
    dialog.setDoubleValue(MeasurementOffset());
    // The button texts come from the message boxes' captions, so that they follow the program's
    // language and not Qt's own translation.
    const MessageBoxCaptions captions = CaptionsForLanguage(CurrentLanguageIdentifier());
    dialog.setOkButtonText(QString::fromUtf8(captions.ok));
    dialog.setCancelButtonText(QString::fromUtf8(captions.cancel));
    if (dialog.exec() == QDialog::Accepted)
        SetMeasurementOffset(dialog.doubleValue());
}

// Removing clears the key; a value that cannot be written (no settings place) is not an error
// the user can act on, and the overlay stays shown either way.
void CWin_EQ::saveMeasurementSetting() const
{
    std::string value;
    if (!measurementPath_.isEmpty())
        value = QString::number(MeasurementOffset(), 'g', 6).toStdString() + SEPARATOR + measurementPath_.toStdString();
    CZB_FileData().WriteSettingString(settingKey(Channel()), SETTINGS_FILE, value);
}

// At start-up nothing is asked and nothing written: a setting that does not parse or a file that
// no longer reads leaves the page without an overlay, and the setting as it was.
void CWin_EQ::restoreMeasurement()
{
    const std::optional<std::string> value = CZB_FileData().ReadSettingString(settingKey(Channel()), SETTINGS_FILE);
    if (!value)
        return;
    // The first bar ends the offset, as a number holds none: "-2.5|/a|b.txt" gives -2.5 and
    // "/a|b.txt". The empty value left by a removal has no bar and ends here.
    const size_t separator = value->find(SEPARATOR);
    if (separator == std::string::npos)
        return;
    bool ok = false;
    // An offset that does not parse is no reason to give up the overlay: the file is still read,
    // and shown at 0 dB.
    const double offset = QString::fromStdString(value->substr(0, separator)).toDouble(&ok);
    const QString path = QString::fromStdString(value->substr(separator + 1));
    if (path.isEmpty())
        return;
    MeasurementResult result;
    std::shared_ptr<const Measurement> measurement = readMeasurement(path, result);
    if (!measurement)
        return;
    // Set only once the file has been read, so that the path never names a file whose measurement
    // is not on the graph.
    measurementPath_ = path;
    Graph()->SetMeasurement(std::move(measurement),
                            ok && std::isfinite(offset) ? std::clamp(offset, -OFFSET_LIMIT, OFFSET_LIMIT) : 0.0);
}

void CWin_EQ::fitEqualiser()
{
    if (!hasMeasurement())
        return;
    FitDialog dialog(this);
    // Accepting alone is not enough: without a result, or with a stale proposal, the bands stay as
    // they are.
    if (RunFitDialog(dialog) == QDialog::Accepted && dialog.Result() && !dialog.ProposalStale())
        ApplyFittedFilters(dialog.Result()->filters, dialog.LockedBands());
    // Cleared after an accepted and a cancelled dialog alike, so that neither curve stays on the
    // graph once the fit is over.
    Graph()->ClearProposal();
    Graph()->ClearTarget();
}
