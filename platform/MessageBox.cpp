// Message boxes on QMessageBox, with the language's button captions and a test seam.
#include "platform/MessageBox.h"

#include "presets/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Shows message boxes by two routes that meet in runBox, where a hook may answer instead of a real
// box. ShowMessage and ShowMessageOwned run the box directly on the calling thread. The link
// functions queue it to the user-interface thread through RunOnGuiThreadAndWait and sleep until it
// has run or a cancel moves the generation on. The flag, the generation and each call's done mark
// are guarded by g_linkMutex.
MessageBoxHook g_hook;
QPointer<QWidget> g_mainWindow;

// Waits of calls from other threads onto the user-interface thread. Cancelling raises the flag, which stays up until
// the next run, and starts a new generation, so a box queued before the cancel is never shown after a resume.
std::mutex g_linkMutex;
// Shared by all waiting calls, so wakers use notify_all and each waiter tests its own done mark.
std::condition_variable g_linkWake;
bool g_linkCancelled = false;
uint64_t g_linkGeneration = 0;

bool onGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

QMessageBox::Icon iconFor(unsigned type)
{
    // The high four bits select the icon and the low four the buttons: MB_YESNO | MB_ICONQUESTION
    // is 0x24, giving 0x20 here and 0x04 in runBox.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int runBox(const MessageBoxRequest &request)
{
    if (g_hook)
        return g_hook(request);

    QMessageBox box(iconFor(request.type), request.caption, request.text, QMessageBox::NoButton, request.owner);
    const MessageBoxCaptions captions = CaptionsForLanguage(request.languageId);
    struct Choice {
        QAbstractButton *button;
        int id;
    };
    // Pairs each button with the id to return. The box owns the buttons, so the pointers are valid
    // only while it lives.
    std::vector<Choice> choices;
    auto add = [&](const char *text, QMessageBox::ButtonRole role, int id) {
        choices.push_back({box.addButton(QString::fromUtf8(text), role), id});
    };
    // A box with only OK has no other answer, so closing it counts as IDOK.
    int escapeId = IDOK;
    switch (request.type & 0x0F) {
    case MB_OKCANCEL:
        add(captions.ok, QMessageBox::AcceptRole, IDOK);
        add(captions.cancel, QMessageBox::RejectRole, IDCANCEL);
        escapeId = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        add(captions.yes, QMessageBox::YesRole, IDYES);
        add(captions.no, QMessageBox::NoRole, IDNO);
        add(captions.cancel, QMessageBox::RejectRole, IDCANCEL);
        escapeId = IDCANCEL;
        break;
    case MB_YESNO:
        // Both captions must be given; with just one, the language's pair is used.
        if (!request.yesCaption.isEmpty() && !request.noCaption.isEmpty()) {
            choices.push_back({box.addButton(request.yesCaption, QMessageBox::YesRole), IDYES});
            choices.push_back({box.addButton(request.noCaption, QMessageBox::NoRole), IDNO});
        } else {
            add(captions.yes, QMessageBox::YesRole, IDYES);
            add(captions.no, QMessageBox::NoRole, IDNO);
        }
        escapeId = IDNO;
        break;
    default:
        add(captions.ok, QMessageBox::AcceptRole, IDOK);
        break;
    }
    // Each branch above adds at least one button, so front() exists: the affirmative button is the
    // default.
    box.setDefaultButton(qobject_cast<QPushButton *>(choices.front().button));
    box.exec();
    // The id comes from matching the clicked button; the return value of exec() is not used.
    for (const Choice &choice : choices)
        if (box.clickedButton() == choice.button)
            return choice.id;
    return escapeId; // closed with Escape or the window's close button
}

MessageBoxRequest makeRequest(const QString &text, const QString &caption, unsigned type, QWidget *owner)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.type = type;
    request.languageId = CurrentLanguageIdentifier();
    request.owner = owner;
    return request;
}

} // namespace

// The strings are UTF-8 literals that live as long as the program, so the pointers may be kept. An
// ampersand marks the shortcut letter.
MessageBoxCaptions CaptionsForLanguage(int languageId)
{
    switch (languageId) {
    case 2052:
        return {"确定", "取消", "是(&Y)", "否(&N)"};
    case 1028:
        return {"確定", "取消", "是(&Y)", "否(&N)"};
    default:
        return {"OK", "Cancel", "&Yes", "&No"};
    }
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    g_hook = std::move(hook);
}

void SetMainWindow(QWidget *window)
{
    // The QPointer turns null when the window is destroyed, after which boxes are shown without an
    // owner.
    g_mainWindow = window;
}
QWidget *MainWindow()
{
    return g_mainWindow.data();
}

int ShowMessage(const QString &text, const QString &caption, unsigned type)
{
    return runBox(makeRequest(text, caption, type, MainWindow()));
}

int ShowMessageOwned(const QString &caption, const QString &text, QWidget *owner, unsigned type)
{
    return runBox(makeRequest(text, caption, type, owner));
}

bool RunOnGuiThreadAndWait(const std::function<void()> &call)
{
    // Queuing to the own thread and then waiting would block forever, so the call runs directly
    // here, even while link messages are cancelled.
    if (onGuiThread()) {
        call();
        return true;
    }
    if (!qApp)
        return false;

    struct Done {
        bool done = false;
    };
    // Shared with the queued lambda, which may run after this function has returned.
    auto done = std::make_shared<Done>();
    uint64_t generation = 0;
    {
        std::lock_guard lock(g_linkMutex);
        if (g_linkCancelled)
            return false;
        // Flag and generation are read under one lock, so a later cancel is sure to change the
        // number. A call queued at 4 finds 5 after a cancel and is skipped, even if a resume has
        // lowered the flag.
        generation = g_linkGeneration;
    }
    QMetaObject::invokeMethod(
        qApp,
        [done, call, generation] {
            {
                // The lock is released before call() runs: a modal loop inside it may lead to
                // CancelLinkMessages, which takes the same mutex.
                std::lock_guard lock(g_linkMutex);
                if (g_linkCancelled || generation != g_linkGeneration)
                    return;
            }
            call();
            std::lock_guard lock(g_linkMutex);
            done->done = true;
            g_linkWake.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(g_linkMutex);
    // Tests the generation rather than the flag, so a quick resume after a cancel cannot send this
    // thread back to sleep.
    g_linkWake.wait(lock, [&] { return done->done || generation != g_linkGeneration; });
    return done->done;
}

namespace {
// A box for the link thread, shown on the user-interface thread with the main window as owner; an
// empty caption borrows its title.
int runLinkBox(MessageBoxRequest request)
{
    // The box may still be open when a cancel lets this thread go on: the answer lives in
    // shared storage, never on this stack.
    auto result = std::make_shared<std::atomic<int>>(IDCANCEL);
    const bool answered = RunOnGuiThreadAndWait([result, request]() mutable {
        // The window and its title are read here, on the user-interface thread, just before the
        // box is shown.
        QWidget *owner = MainWindow();
        if (request.caption.isEmpty() && owner)
            request.caption = owner->windowTitle();
        request.owner = owner;
        request.languageId = CurrentLanguageIdentifier();
        *result = runBox(request);
    });
    // Without an answer the stored value is ignored, as a box still open may write it later.
    return answered ? result->load() : IDCANCEL;
}
} // namespace

int ShowLinkMessage(const QString &text, const QString &caption)
{
    return runLinkBox(makeRequest(text, caption, MB_OK, nullptr));
}

int ShowLinkQuestion(const QString &text, const QString &yesCaption, const QString &noCaption)
{
    MessageBoxRequest request = makeRequest(text, QString(), MB_YESNO | MB_ICONQUESTION, nullptr);
    request.yesCaption = yesCaption;
    request.noCaption = noCaption;
    return runLinkBox(request);
}

void CancelLinkMessages()
{
    std::lock_guard lock(g_linkMutex);
    // The flag turns away new calls; the new generation ends the waits already under way.
    g_linkCancelled = true;
    ++g_linkGeneration;
    g_linkWake.notify_all();
}

void ResumeLinkMessages()
{
    std::lock_guard lock(g_linkMutex);
    // The generation stays as it is, which keeps boxes queued before the cancel stale.
    g_linkCancelled = false;
}
