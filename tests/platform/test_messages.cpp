// Window messages, message boxes with their language identifiers, named locks and resources.
#include "RecordingWindow.h"
#include "UnusableRuntime.h"
#include "platform/ArtworkIds.h"
#include "platform/MessageBox.h"
#include "platform/NamedLock.h"
#include "platform/Resources.h"
#include "platform/WindowMessages.h"
#include "presets/Language.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Answers wParam + 1 and notes the thread each message arrives on.
class AnsweringWindow : public RecordingWindow {
public:
    // Filled in step with the recorded messages, so one index names the same message in both
    // lists; the ordering test relies on that when it reads entry 1 + i.
    std::vector<bool> onGuiThread;

protected:
    LRESULT answer(const Message &m) override
    {
        onGuiThread.push_back(QThread::currentThread() == qApp->thread());
        return LRESULT(m.wParam + 1);
    }
};

// Records every message box and answers with a scripted value.
class ScriptedBoxes {
public:
    explicit ScriptedBoxes(int answer)
    {
        // The hook captures this object, so the object must stay where it is and outlive every box
        // shown meanwhile. The destructor takes the hook out before the request list goes away.
        SetMessageBoxHook([this, answer](const MessageBoxRequest &request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~ScriptedBoxes() { SetMessageBoxHook(nullptr); }
    std::vector<MessageBoxRequest> requests;
};

// The current language is shared state. Restoring it in a destructor also covers an ASSERT that
// leaves the test early.
class LanguageGuard {
public:
    ~LanguageGuard() { SetCurrentLanguage(LANG_ENGLISH); }
};

} // namespace

TEST(WindowMessages, SendIsDirectAndPostArrivesInOrderFromAnyThread)
{
    AnsweringWindow window;
    // The 5 is wParam 4 plus 1 from answer(), so the handler ran inside the call and its result
    // came back.
    EXPECT_EQ(window.sendMessage(0x5734, 4, 2), 5);
    ASSERT_EQ(window.messages.size(), 1u);

    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            window.postMessage(WM_USER + 1, 0, i);
    });
    // After the join all 100 posts have been made, yet nothing has been dispatched on this thread,
    // so only the sent message is recorded.
    poster.join();
    EXPECT_EQ(window.messages.size(), 1u) << "posted messages wait for the event loop";
    // Delivers what is queued for this one window, on the calling thread, without entering an
    // event loop.
    QCoreApplication::sendPostedEvents(&window);
    ASSERT_EQ(window.messages.size(), 101u);
    // Entry 0 is the sent message, so post i must sit at 1 + i. For example, entry 8 carries
    // lParam 7.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(window.messages[1 + i].message, WM_USER + 1);
        EXPECT_EQ(window.messages[1 + i].lParam, i);
        EXPECT_TRUE(window.onGuiThread[1 + i]);
    }
}

TEST(MessageBoxes, CarryTheLanguageIdentifierOfTheCurrentLanguage)
{
    LanguageGuard guard;
    struct Case {
        int language, identifier;
    } cases[] = {{LANG_SIMPLIFIED, 2052}, {LANG_TRADITIONAL, 1028}, {LANG_ENGLISH, 1033}, {7, 1033}, {-3, 1033}};
    QWidget owner;
    for (const Case &c : cases) {
        SetCurrentLanguage(c.language);
        // New for each case, so the request list starts empty. IDNO is expected back even from the
        // MB_OK boxes, which shows that the hook's answer is passed on unchanged.
        ScriptedBoxes boxes(IDNO);
        EXPECT_EQ(ShowMessage(QStringLiteral("text"), QStringLiteral("caption"), MB_YESNO), IDNO);
        EXPECT_EQ(ShowMessageOwned(QStringLiteral("caption2"), QStringLiteral("text2"), &owner, MB_OK), IDNO);
        EXPECT_EQ(ShowLinkMessage(QStringLiteral("text3"), QStringLiteral("caption3")), IDNO);
        ASSERT_EQ(boxes.requests.size(), 3u);
        for (const MessageBoxRequest &request : boxes.requests)
            EXPECT_EQ(request.languageId, c.identifier) << c.language;
        EXPECT_EQ(boxes.requests[0].type, unsigned(MB_YESNO));
        // ShowMessageOwned takes the caption first.
        EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("caption2"));
        EXPECT_EQ(boxes.requests[1].text, QStringLiteral("text2"));
        EXPECT_EQ(boxes.requests[1].owner, &owner);
        EXPECT_EQ(boxes.requests[2].type, unsigned(MB_OK));
    }
}

TEST(MessageBoxes, RealBoxShowsTheLanguagesCaptionsAndReportsTheChoice)
{
    LanguageGuard guard;
    struct Case {
        int language;
        const char *yes, *no;
    } cases[] = {
        {LANG_SIMPLIFIED, "是(&Y)", "否(&N)"}, {LANG_TRADITIONAL, "是(&Y)", "否(&N)"}, {LANG_ENGLISH, "&Yes", "&No"}};
    for (const Case &c : cases) {
        SetCurrentLanguage(c.language);
        QStringList captions;
        // Queued before ShowMessage blocks, so it fires in the event loop the open box runs.
        // Without this click the box would wait for a user and the test would hang.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                // The captions are collected in a loop of their own, because clicking a button
                // closes the box.
                for (QAbstractButton *button : box->buttons())
                    captions << button->text();
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == QString::fromUtf8(c.no))
                        button->click();
            }
        });
        EXPECT_EQ(ShowMessage(QStringLiteral("Whether?"), QStringLiteral("Tip!"), MB_YESNO), IDNO);
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c.yes))) << captions.join(u',').toStdString();
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c.no)));
    }
}

TEST(MessageBoxes, LinkMessageRunsOnTheGuiThreadAndBorrowsTheMainTitle)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("DSP-Z3-USB"));
    SetMainWindow(&main);
    std::vector<bool> onGui;
    SetMessageBoxHook([&](const MessageBoxRequest &request) {
        onGui.push_back(QThread::currentThread() == qApp->thread());
        EXPECT_EQ(request.caption, QStringLiteral("DSP-Z3-USB"));
        return IDOK;
    });
    // Zero means no answer yet; the loop below ends once the link thread has stored the nonzero
    // IDOK.
    std::atomic<int> answer{0};
    std::thread link([&] { answer = ShowLinkMessage(QStringLiteral("No Device!")); });
    // The box is answered on this thread, so events must be processed until the answer is in.
    // Joining first would leave both threads waiting for each other.
    while (answer == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    link.join();
    EXPECT_EQ(answer.load(), IDOK);
    EXPECT_EQ(onGui, std::vector<bool>{true});
    // The hook refers to the local vector and the main window is a local widget, so both
    // registrations must end before this scope does.
    SetMessageBoxHook(nullptr);
    SetMainWindow(nullptr);
}

// At shutdown the user-interface thread waits for the link thread without running its event
// loop; a link thread waiting on a message box must then be let go, not deadlock.
TEST(MessageBoxes, CancelReleasesALinkThreadWhileTheGuiThreadWaits)
{
    ScriptedBoxes boxes(IDOK);
    std::atomic<bool> returned{false};
    std::atomic<int> answer{0};
    std::thread link([&] {
        answer = ShowLinkMessage(QStringLiteral("Read Data Failed!"));
        returned = true;
    });
    // Gives the link thread time to reach its wait. No events run here, so its box cannot be
    // answered in the meantime.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    CancelLinkMessages();
    link.join();
    EXPECT_EQ(answer.load(), IDCANCEL);
    EXPECT_EQ(ShowLinkMessage(QStringLiteral("later")), IDOK) << "the user-interface thread still shows its own";
    // Cancelling lasts: a call begun afterwards on another thread also returns IDCANCEL, and it
    // does so while this thread sits in join.
    std::thread late([&] { answer = ShowLinkMessage(QStringLiteral("after cancel")); });
    late.join();
    EXPECT_EQ(answer.load(), IDCANCEL);
    // Gives a box still queued from either link thread its chance to appear. The single recorded
    // request is the one this thread showed itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.requests.size(), 1u) << "a cancelled box is never shown later";
    // The cancelled state outlives this test, so later link messages would be refused without this
    // call.
    ResumeLinkMessages();
}

TEST(NamedLocks, OneHolderPerNameAndSafeFileNames)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    NamedLock first(QStringLiteral("HID_VID_4084_PID_4357"));
    // Same name, separate object: the lock belongs to the object, so a second one in the same
    // process is turned away too.
    NamedLock second(QStringLiteral("HID_VID_4084_PID_4357"));
    NamedLock other(QStringLiteral("DSP-Z3"));
    EXPECT_EQ(first.TryAcquire(), NamedLock::Result::Acquired);
    EXPECT_EQ(second.TryAcquire(), NamedLock::Result::Held);
    EXPECT_EQ(other.TryAcquire(), NamedLock::Result::Acquired);
    first.Release();
    EXPECT_EQ(second.TryAcquire(), NamedLock::Result::Acquired);

    NamedLock hostile(QStringLiteral("../../etc/x y"));
    // Slashes and the space become underscores while dots stay, so "../../etc/x y" turns into one
    // file name directly inside the runtime folder and cannot climb out of it.
    EXPECT_EQ(hostile.Path(), runtime.path() + QStringLiteral("/.._.._etc_x_y.lock"));
    qunsetenv("XDG_RUNTIME_DIR");
}

// A runtime folder where no lock file can be made is not a lock someone holds.
TEST(NamedLocks, UnusableRuntimeFolderIsNotHeld)
{
    for (const UnusableRuntime::Case &c : UnusableRuntime::Cases()) {
        SCOPED_TRACE(c.name);
        // Set up before the lock is made and undone after the lock is gone, once per case.
        UnusableRuntime runtime(c.kind);
        NamedLock lock(QStringLiteral("DSP-Z3"));
        EXPECT_EQ(lock.TryAcquire(), NamedLock::Result::Unusable);
        EXPECT_FALSE(lock.Held());
        EXPECT_TRUE(lock.Error().contains(QString::fromLocal8Bit(c.reason))) << lock.Error().toStdString();
        // The message must begin with the folder's path: XDG_RUNTIME_DIR for the read-only case,
        // TMPDIR for the other kinds.
        EXPECT_TRUE(lock.Error().startsWith(
            qEnvironmentVariable(c.kind == UnusableRuntime::ReadOnlyRuntimeDir ? "XDG_RUNTIME_DIR" : "TMPDIR")))
            << "names the folder that failed: " << lock.Error().toStdString();
    }
}

TEST(Resources, MissingPictureLeavesTheSlotUnchanged)
{
    // A small red picture as a marker: a failed load that cleared, resized or repainted the slot
    // would show in the size or the colour.
    QImage slot(3, 3, QImage::Format_ARGB32_Premultiplied);
    slot.fill(Qt::red);
    EXPECT_FALSE(LoadPngResource(99999, slot));
    EXPECT_EQ(slot.size(), QSize(3, 3));
    EXPECT_EQ(slot.pixelColor(1, 1), QColor(Qt::red));
    // The same slot is used again, so a failed load must not keep a later one from replacing the
    // picture.
    ASSERT_TRUE(LoadPngResource(ART_APP_ICON, slot));
    EXPECT_FALSE(slot.isNull());
    EXPECT_EQ(slot.format(), QImage::Format_ARGB32_Premultiplied);
}
