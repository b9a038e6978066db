// LinkHost on the main window: posted calls, coalesced progress, cancellable waits.
#include "app/MainLinkHost.h"

#include "app/CJinDuTiao.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// Rows of the text table.
constexpr int kSaveFailed = 35;
constexpr int kWriteFailed = 36;
constexpr int kReadFailed = 37;
constexpr int kSaveSuccessfully = 38;
constexpr int kNoFiles = 40;
constexpr int kPassword = 41;
constexpr int kWrongFileVersion = 42;
constexpr int kEnterFileName = 43;
constexpr int kEncryptedMode = 50;
constexpr int kModelWrong = 51;
} // namespace

NoticeWords WordNotice(LinkNotice notice, const std::string &detail)
{
    const QString wifi = QStringLiteral("WiFi");
    switch (notice) {
    case LinkNotice::ModelWrong:
        return {UiText(kModelWrong), {}};
    case LinkNotice::ChannelBlocked:
        return {QString::fromStdString(detail) + QStringLiteral(" Channel is Blocked!"), {}};
    case LinkNotice::EncryptedMode:
        return {UiText(kEncryptedMode), {}};
    case LinkNotice::ReadFailed:
        return {UiText(kReadFailed), {}};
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
        return {UiText(kSaveSuccessfully), {}};
    case LinkNotice::StoreFailed:
    case LinkNotice::SaveFailed:
        return {UiText(kSaveFailed), {}};
    case LinkNotice::FileNameMissing:
        return {UiText(kEnterFileName), {}};
    case LinkNotice::SavedToFile:
        return {QString::fromStdString(detail), UiText(kSaveSuccessfully)};
    case LinkNotice::FileNotRead:
        return {UiText(kNoFiles), {}};
    case LinkNotice::FileLocked:
        return {UiText(kPassword), {}};
    case LinkNotice::FileOfAnotherModel:
        return {UiText(kWrongFileVersion), {}};
    case LinkNotice::WriteFailed:
        return {UiText(kWriteFailed), {}};
    }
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
    QPointer<MessageWindow> window = window_;
    RunOnGuiThreadAndWait([window, state] {
        if (window)
            window->sendMessage(WM_USER + 1, 4, LPARAM(state));
    });
}

void MainLinkHost::SetWindowTitle(const std::string &title)
{
    QPointer<MessageWindow> window = window_;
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

bool MainLinkHost::TryLockChannel(const std::string &name)
{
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
        channel_.reset();
        return true;
    }
    channel_.reset();
    return false;
}

void MainLinkHost::UnlockChannel()
{
    channel_.reset();
}
