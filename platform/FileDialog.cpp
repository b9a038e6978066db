// The file-open and file-save dialogs on QFileDialog, in the language of the request, with a test seam.
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

// Answers a file request either from an installed hook or from a modal QFileDialog. Opening and
// saving share one routine that turns the request into dialog settings, runs it and reads back
// path and filter entry; opening then passes on the path alone. An empty optional means cancelled,
// which callers must keep apart from an empty path.
FileDialogHook g_hook;
SaveFileDialogHook g_saveHook;

QLocale localeFor(int languageId)
{
    switch (languageId) {
    case 2052:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    case 1028:
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    // 1033 has no case of its own: it and any unknown identifier get English.
    default:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

// Qt's own dialog, so that its texts follow the request's language and the console's palette.
// The chosen path (which may be empty) and filter entry, or nothing when cancelled.
std::optional<SaveFileChoice> runDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(request.owner, request.caption, request.directory, QtFileFilter(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(localeFor(request.languageId));
    QString suffix = request.defaultExtension;
    // One leading dot is dropped, so ".vxb" is set as the suffix "vxb".
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const QStringList filters = dialog.nameFilters();
    // Entry 0 needs no call, since the dialog starts on its first filter; an index outside the
    // list is ignored and leaves that one selected.
    if (request.filterIndex > 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    SaveFileChoice choice;
    choice.path = chosen.isEmpty() ? QString() : chosen.front();
    // indexOf gives -1 for a filter not in the list, which becomes 0. Of two identical entries the
    // first is reported.
    choice.filterIndex = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return choice;
}

} // namespace

void SetSaveFileDialogHook(SaveFileDialogHook hook)
{
    g_saveHook = std::move(hook);
}

void SetFileDialogHook(FileDialogHook hook)
{
    g_hook = std::move(hook);
}

QString QtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Walks description and pattern in pairs. "A|*.a||" splits into "A", "*.a", "" and "": the
    // first pair is kept and the empty pair ends the list. A description left without a pattern is
    // dropped by the i + 1 test.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString &pattern = parts[i + 1];
        if (description.isEmpty() && pattern.isEmpty())
            break;
        // Qt takes the patterns from the last parentheses of an entry.
        const QString bracketed = QLatin1Char('(') + pattern + QLatin1Char(')');
        // "Text" with "*.txt" becomes "Text (*.txt)", while "Text(*.txt)" already ends in its
        // pattern and stays as it is.
        filters << (description.endsWith(bracketed) ? description : description + QLatin1Char(' ') + bracketed);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> GetOpenFileName(const FileDialogRequest &request)
{
    if (g_hook)
        return g_hook(request);
    const std::optional<SaveFileChoice> chosen = runDialog(request, QFileDialog::AcceptOpen);
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

std::optional<SaveFileChoice> GetSaveFileName(const FileDialogRequest &request)
{
    if (g_saveHook)
        return g_saveHook(request);
    return runDialog(request, QFileDialog::AcceptSave);
}
