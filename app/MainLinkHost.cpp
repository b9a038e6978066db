// LinkHost on the main window: posted calls, coalesced progress, cancellable waits.
#include "app/MainLinkHost.h"

#include "app/CJinDuTiao.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>

#include <cstdio>

MainLinkHost::MainLinkHost(MessageWindow *window, CJinDuTiao *progress) : window_(window), progress_(window, progress)
{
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
    progress_.Post([window, text] {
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
    progress_.SetTotal(total);
}

void MainLinkHost::ProgressSetText(const std::string &format)
{
    progress_.SetText(QString::fromStdString(format));
}

void MainLinkHost::ProgressSetPosition(int position)
{
    progress_.SetPosition(position);
}

void MainLinkHost::ProgressShow()
{
    progress_.Show();
}

void MainLinkHost::ProgressHide()
{
    progress_.Hide();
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
