// The program's file-open and file-save dialogs. Tests replace the real dialogs by hooks that
// record the request and return a scripted answer, so no test ever blocks on a modal window.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct FileDialogRequest {
    QString caption;
    QString directory;
    // Pairs of description and pattern, each followed by '|', the list ending in "||":
    // "The default file(*.vxb)|*.vxb|All the files (*.*)|*.*||".
    QString filter;
    QString defaultExtension; // appended to a typed name without one, e.g. ".vxb"
    QString fileName;         // the name a file-save dialog suggests; none when empty
    int languageId = 1033;    // 2052, 1028 or 1033: the language of the dialog's own texts
    int filterIndex = 0;      // the entry of the filter chosen first
    QWidget *owner = nullptr;
};

// Replaces the real dialog; pass nullptr to restore it. The hook runs on the user-interface
// thread and returns what the dialog would: the chosen path, or nothing when cancelled.
using FileDialogHook = std::function<std::optional<QString>(const FileDialogRequest &)>;
void SetFileDialogHook(FileDialogHook hook);

// The full path the user confirmed (which may be empty), or nothing when the dialog was
// cancelled.
std::optional<QString> GetOpenFileName(const FileDialogRequest &request);

// The filter of a request in Qt's form: "The default file(*.vxb);;All the files (*.*)".
QString QtFileFilter(const QString &pipeFilter);

// What the user confirmed in the file-save dialog: the path, and the entry of the filter chosen
// (0 for the first), which may name the form to write.
struct SaveFileChoice {
    QString path;
    int filterIndex = 0;
};

// Replaces the real file-save dialog; pass nullptr to restore it.
using SaveFileDialogHook = std::function<std::optional<SaveFileChoice>(const FileDialogRequest &)>;
void SetSaveFileDialogHook(SaveFileDialogHook hook);

// The file-save dialog; it asks before an existing file is replaced. Nothing when cancelled.
std::optional<SaveFileChoice> GetSaveFileName(const FileDialogRequest &request);
