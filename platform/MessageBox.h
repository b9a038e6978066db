// The program's three message box functions. Button captions follow the language identifier
// (2052, 1028, 1033) that the current language selects. Tests replace the real box by a hook
// that records the request and returns a scripted answer, so no test ever blocks on a modal
// window.
#pragma once

#include <QString>

#include <functional>

class QWidget;

enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned type = MB_OK;
    int languageId = 1033;
    QWidget *owner = nullptr;
    // Captions that replace the language's "Yes" and "No" of an MB_YESNO box, when not empty.
    QString yesCaption, noCaption;
};

// Replaces the real message box; pass nullptr to restore it. The hook runs on the
// user-interface thread.
using MessageBoxHook = std::function<int(const MessageBoxRequest &)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The window that owns message boxes and whose title link messages borrow.
void SetMainWindow(QWidget *window);
QWidget *MainWindow();

// Owner: the main window.
int ShowMessage(const QString &text, const QString &caption, unsigned type = MB_OK);
// Owner given by the caller.
int ShowMessageOwned(const QString &caption, const QString &text, QWidget *owner, unsigned type = MB_OK);
// For the link thread: a plain OK box shown on the user-interface thread while the caller
// waits. An empty caption borrows the main window's title. Returns IDOK, or IDCANCEL when
// CancelLinkMessages ends the wait (at shutdown, while the user-interface thread waits for
// the link thread).
int ShowLinkMessage(const QString &text, const QString &caption = QString());
// For the link thread: a question with two answers of their own captions (MB_YESNO), shown like
// ShowLinkMessage. Returns IDYES for the first, IDNO for the second or when closed with Escape,
// and IDCANCEL when CancelLinkMessages ends the wait.
int ShowLinkQuestion(const QString &text, const QString &yesCaption, const QString &noCaption);
// Ends every wait of ShowLinkMessage and RunOnGuiThreadAndWait now and makes later calls
// return at once: the user-interface thread calls it before it waits for the link thread.
void CancelLinkMessages();
// Lets them wait again (a new run of the link thread).
void ResumeLinkMessages();

// Runs the call on the user-interface thread and waits until it has run. Returns false when
// CancelLinkMessages ends the wait: the call then never starts, or (if it was already running
// a modal loop) finishes later, so it must hold what it writes by value or shared pointer.
bool RunOnGuiThreadAndWait(const std::function<void()> &call);

// The button captions shown for a language identifier: OK, Cancel, Yes, No.
struct MessageBoxCaptions {
    const char *ok, *cancel, *yes, *no;
};
MessageBoxCaptions CaptionsForLanguage(int languageId);
