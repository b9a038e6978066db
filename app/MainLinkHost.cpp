// LinkHost on the main window: posted calls, coalesced progress, cancellable waits.
#include "app/MainLinkHost.h"

#include "app/CJinDuTiao.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>

#include <cstdio>

MainLinkHost::MainLinkHost(MessageWindow *window, CJinDuTiao *progress) : window_(window), progress_(progress) {}

void MainLinkHost::post(std::function<void()> call)
{
    if (window_)
        QMetaObject::invokeMethod(window_, std::move(call), Qt::QueuedConnection);
}

void MainLinkHost::RegisterArrived(int reg)
{
    PostMessageTo(window_, WM_USER + 1, 0, reg);
}

void MainLinkHost::ConnectionState(int state)
{
    QPointer<MessageWindow> window = window_;
    RunOnGuiThreadAndWait([window, state] {
        if (window)
            window->sendMessage(WM_USER + 1, 4, state);
    });
}

void MainLinkHost::SetWindowTitle(const std::string &title)
{
    QPointer<MessageWindow> window = window_;
    const QString text = QString::fromStdString(title);
    post([window, text] {
        if (window)
            window->setWindowTitle(text);
    });
}

void MainLinkHost::LinkMessage(const std::string &text, const std::string &caption)
{
    ShowLinkMessage(QString::fromStdString(text), QString::fromStdString(caption));
}

void MainLinkHost::ProgressSetTotal(int total)
{
    QPointer<CJinDuTiao> progress = progress_;
    post([progress, total] {
        if (progress)
            progress->SetTotal(total);
    });
}

void MainLinkHost::ProgressSetText(const std::string &format)
{
    QPointer<CJinDuTiao> progress = progress_;
    const QString text = QString::fromStdString(format);
    post([progress, text] {
        if (progress)
            progress->SetProgressText(text);
    });
}

void MainLinkHost::ProgressSetPosition(int position)
{
    position_->store(position);
    if (positionQueued_->exchange(true))
        return; // the update already queued will show this position
    QPointer<CJinDuTiao> progress = progress_;
    auto latest = position_;
    auto queued = positionQueued_;
    post([progress, latest, queued] {
        queued->store(false);
        if (progress)
            progress->SetProgress(latest->load());
    });
}

void MainLinkHost::ProgressShow()
{
    QPointer<CJinDuTiao> progress = progress_;
    auto latest = position_;
    post([progress, latest] {
        if (progress) {
            // Redraw with the text and total that were set just before.
            progress->SetProgress(latest->load());
            progress->show();
            progress->raise();
        }
    });
}

void MainLinkHost::ProgressHide()
{
    QPointer<CJinDuTiao> progress = progress_;
    post([progress] {
        if (progress)
            progress->hide();
    });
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
