#include "app/ProgressPoster.h"

#include "app/CJinDuTiao.h"
#include "platform/WindowMessages.h"

ProgressPoster::ProgressPoster(MessageWindow *window, CJinDuTiao *progress) : window_(window), progress_(progress) {}

void ProgressPoster::Post(std::function<void()> call)
{
    if (window_)
        QMetaObject::invokeMethod(window_, std::move(call), Qt::QueuedConnection);
}

void ProgressPoster::SetTotal(int total)
{
    QPointer<CJinDuTiao> progress = progress_;
    Post([progress, total] {
        if (progress)
            progress->SetTotal(total);
    });
}

void ProgressPoster::SetText(const QString &format)
{
    QPointer<CJinDuTiao> progress = progress_;
    Post([progress, format] {
        if (progress)
            progress->SetProgressText(format);
    });
}

void ProgressPoster::SetPosition(int position)
{
    position_->store(position);
    if (positionQueued_->exchange(true))
        return; // the update already queued will show this position
    QPointer<CJinDuTiao> progress = progress_;
    auto latest = position_;
    auto queued = positionQueued_;
    Post([progress, latest, queued] {
        queued->store(false);
        if (progress)
            progress->SetProgress(latest->load());
    });
}

void ProgressPoster::Show()
{
    QPointer<CJinDuTiao> progress = progress_;
    auto latest = position_;
    Post([progress, latest] {
        if (progress) {
            // Redraw with the text and total that were set just before.
            progress->SetProgress(latest->load());
            progress->show();
            progress->raise();
        }
    });
}

void ProgressPoster::Hide()
{
    QPointer<CJinDuTiao> progress = progress_;
    Post([progress] {
        if (progress)
            progress->hide();
    });
}
