// LinkHost on the main window: posted calls, coalesced progress, cancellable waits.
#include "app/MainLinkHost.h"

#include "app/CJinDuTiao.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>

#include <cstdio>

// Turns what the link reports into window messages, title changes, message boxes and a lock on the
// channel. Register and connection reports share one window message, told apart by its first
// parameter: 0 carries a register number, 4 a connection state. Notices are worded here first and
// then shown; CMVT330Dlg::OpenFile uses the same wording for its refusals. Only a few notices use
// the detail text: with "X" as detail, a blocked channel reads "X Channel is Blocked!".
NoticeWords WordNotice(LinkNotice notice, const std::string &detail)
{
    const QString wifi = QStringLiteral("WiFi");
    switch (notice) {
    case LinkNotice::ModelWrong:
        return {UiText(TXT_MODEL_WRONG), {}};
    case LinkNotice::ChannelBlocked:
        return {QString::fromStdString(detail) + QStringLiteral(" Channel is Blocked!"), {}};
    case LinkNotice::EncryptedMode:
        return {UiText(TXT_ENCRYPTED_MODE), {}};
    case LinkNotice::ReadFailed:
        return {UiText(TXT_READ_FAILED), {}};
    case LinkNotice::WifiRouterSet:
        return {QStringLiteral("Set RouteS:OK"), wifi};
    case LinkNotice::WifiHotspotSet:
        return {QStringLiteral("Set Hot:OK"), wifi};
    case LinkNotice::WifiModeSet:
        return {QStringLiteral("WiFiMode:OK"), wifi};
    case LinkNotice::WifiRestored:
        return {QStringLiteral("Restore:OK"), wifi};
    case LinkNotice::WifiRestarted:
        return {QStringLiteral("Restart:OK"), wifi};
    case LinkNotice::RecallFailed:
        return {UiText(TXT_INVOCATION_FAILED), {}};
    case LinkNotice::StoreSucceeded:
        return {UiText(TXT_SAVE_SUCCESSFULLY), {}};
    case LinkNotice::StoreFailed:
    case LinkNotice::SaveFailed:
        return {UiText(TXT_SAVE_FAILED), {}};
    case LinkNotice::FileNameMissing:
        return {UiText(TXT_ENTER_FILE_NAME), {}};
    // The detail is the message here and the success words move to the caption, unlike
    // StoreSucceeded, which has no detail to show.
    case LinkNotice::SavedToFile:
        return {QString::fromStdString(detail), UiText(TXT_SAVE_SUCCESSFULLY)};
    case LinkNotice::FileNotRead:
        return {UiText(TXT_NO_FILES), {}};
    case LinkNotice::FileLocked:
        return {UiText(TXT_PASSWORD), {}};
    case LinkNotice::FileOfAnotherModel:
        return {UiText(TXT_WRONG_FILE_VERSION), {}};
    case LinkNotice::WriteFailed:
        return {UiText(TXT_WRITE_FAILED), {}};
    case LinkNotice::FileOfAnotherVersion:
        return {UiText(TXT_PRESET_OTHER_VERSION), {}};
    case LinkNotice::DeviceNotOpenable:
        // The device's node on its own line, for checking its access list.
        return {UiText(TXT_DEVICE_NOT_OPENABLE) + QStringLiteral("\n\n") + QString::fromStdString(detail), {}};
    }
    // Reached only by a value without a case above; it gives empty text and an empty caption.
    return {};
}

MainLinkHost::MainLinkHost(MessageWindow *window, CJinDuTiao *progress) : window_(window), progress_(window, progress)
{
}

void MainLinkHost::RegisterArrived(int reg)
{
    PostMessageTo(window_, WM_USER + 1, 0, reg);
}

void MainLinkHost::ConnectionState(LinkConnection state)
{
    // The lambda holds its own guarded pointer instead of this, so it does not depend on the host
    // and does nothing once the window is gone.
    QPointer<MessageWindow> window = window_;
    RunOnGuiThreadAndWait([window, state] {
        if (window)
            window->sendMessage(WM_USER + 1, 4, LPARAM(state));
    });
}

void MainLinkHost::SetWindowTitle(const std::string &title)
{
    QPointer<MessageWindow> window = window_;
    // Converted before posting, because the reference to title may no longer be valid when the
    // posted call runs.
    const QString text = QString::fromStdString(title);
    progress_.Post([window, text] {
        if (window)
            window->setWindowTitle(text);
    });
}

void MainLinkHost::Notice(LinkNotice notice, const std::string &detail)
{
    const NoticeWords words = WordNotice(notice, detail);
    ShowLinkMessage(words.text, words.caption);
}

UnsentEdits MainLinkHost::AskUnsentEdits()
{
    const int answer = ShowLinkQuestion(UiText(TXT_UNSENT_EDITS_QUESTION), UiText(TXT_SEND_CONSOLE_SETTINGS),
                                        UiText(TXT_TAKE_PROCESSOR_SETTINGS));
    // Only IDYES sends the console's settings; any other result takes the processor's.
    return answer == IDYES ? UnsentEdits::SendConsole : UnsentEdits::TakeProcessor;
}

bool MainLinkHost::TryLockChannel(const std::string &name)
{
    // Assigning the new lock destroys one held from an earlier call before TryAcquire runs.
    channel_ = std::make_unique<NamedLock>(QString::fromStdString(name));
    switch (channel_->TryAcquire()) {
    case NamedLock::Result::Acquired:
        return true;
    case NamedLock::Result::Held:
        break;
    case NamedLock::Result::Unusable:
        // Nobody can hold a lock that cannot be taken: the channel is not blocked.
        std::fprintf(stderr, "mvt330: cannot use the channel lock %s; connecting without it\n",
                     qPrintable(channel_->Error()));
        // Error() is read before this reset destroys the lock. The caller gets true with channel_
        // empty, so a later UnlockChannel has nothing to release.
        channel_.reset();
        return true;
    }
    // Drops the lock object that was not acquired, so channel_ stays set only while the channel is
    // held.
    channel_.reset();
    return false;
}

void MainLinkHost::UnlockChannel()
{
    channel_.reset();
}
