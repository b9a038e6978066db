// The main window's side of the link: carries every call of the link thread to the
// user-interface thread. Register notifications and progress updates are posted and never wait;
// position updates are coalesced so that a fast read never floods the event queue. The
// connection state and message boxes wait for the window, but a cancel at shutdown lets them go.
#pragma once

#include "app/ProgressPoster.h"
#include "link/LinkHost.h"
#include "platform/NamedLock.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class CJinDuTiao;
class MessageWindow;

// The words of a link notice in the current language; an empty caption shows the window's title.
struct NoticeWords {
    QString text;
    QString caption;
};
NoticeWords WordNotice(LinkNotice notice, const std::string &detail);

class MainLinkHost : public LinkHost {
public:
    MainLinkHost(MessageWindow *window, CJinDuTiao *progress);

    void RegisterArrived(int reg) override;
    void ConnectionState(LinkConnection state) override;
    void SetWindowTitle(const std::string &title) override;
    void Notice(LinkNotice notice, const std::string &detail) override;
    // The question in a message box with the two answers as its buttons.
    UnsentEdits AskUnsentEdits() override;
    ProgressSink &Progress() override { return progress_; }
    // False only while another holder has the channel; a lock that cannot be used at all is
    // named on standard error and the link goes on without it.
    bool TryLockChannel(const std::string &name) override;
    void UnlockChannel() override;

private:
    QPointer<MessageWindow> window_;
    ProgressPoster progress_;
    std::unique_ptr<NamedLock> channel_;
};
