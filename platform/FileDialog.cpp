// The file-open dialog on QFileDialog, in the language of the request, with a test seam.
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QLocale>
#include <QStringList>

namespace {

FileDialogHook g_hook;

QLocale localeFor(int languageId)
{
    switch (languageId) {
    case 2052:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    case 1028:
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    default:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

} // namespace

void SetFileDialogHook(FileDialogHook hook)
{
    g_hook = std::move(hook);
}

QString QtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString &pattern = parts[i + 1];
        if (description.isEmpty() && pattern.isEmpty())
            break;
        // Qt takes the patterns from the last parentheses of an entry.
        const QString bracketed = QLatin1Char('(') + pattern + QLatin1Char(')');
        filters << (description.endsWith(bracketed) ? description : description + QLatin1Char(' ') + bracketed);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> GetOpenFileName(const FileDialogRequest &request)
{
    if (g_hook)
        return g_hook(request);

    QFileDialog dialog(request.owner, request.caption, request.directory, QtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog, so that its texts follow the request's language and the console's palette.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(localeFor(request.languageId));
    QString suffix = request.defaultExtension;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}
