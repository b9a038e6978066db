// Progress from a worker thread, posted to the window.
#include "app/ProgressPoster.h"

#include "app/CJinDuTiao.h"
#include "platform/UiText.h"
#include "platform/WindowMessages.h"

QString ProgressText(ProgressActivity activity)
{
    switch (activity) {
    case ProgressActivity::ReadDeviceData:
        return UiText(TXT_READ_DEVICE_DATA);
    case ProgressActivity::UpdateDisplayData:
        return UiText(TXT_UPDATE_DISPLAY_DATA);
    case ProgressActivity::RecallMode:
        return UiText(TXT_CALL) + QStringLiteral("...");
    case ProgressActivity::UploadScene:
        return UiText(TXT_UPDATE_SCENE_DATA);
    case ProgressActivity::OnlineUpdate:
        return UiText(TXT_ONLINE_UPDATE);
    }
    // A value outside the cases above gives an empty text.
    return {};
}

ProgressPoster::ProgressPoster(MessageWindow *window, CJinDuTiao *progress) : window_(window), progress_(progress) {}

void ProgressPoster::Post(std::function<void()> call)
{
    // With the window gone the call is dropped, not run here on the worker thread.
    if (window_)
        QMetaObject::invokeMethod(window_, std::move(call), Qt::QueuedConnection);
}

void ProgressPoster::SetPosition(int position)
{
    // Stored before the flag is tested, so an update already queued can pick it up: 10, 11 and 12
    // in quick succession queue one call, which shows 12.
    position_->store(position);
    if (positionQueued_->exchange(true))
        return; // the update already queued will show this position
    // The call captures copies, not this, so it can run after the poster is destroyed.
    QPointer<CJinDuTiao> progress = progress_;
    auto latest = position_;
    auto queued = positionQueued_;
    Post([progress, latest, queued] {
        // Cleared before the position is read; in the other order, a position stored in between
        // would queue nothing and stay unshown.
        queued->store(false);
        if (progress)
            progress->SetProgress(latest->load());
    });
}

void ProgressPoster::Show(ProgressActivity activity, int total)
{
    position_->store(0);
    QPointer<CJinDuTiao> progress = progress_;
    auto latest = position_;
    Post([progress, latest, activity, total] {
        if (progress) {
            progress->SetTotal(total);
            progress->SetProgressText(ProgressText(activity));
            // Read when the call runs, so a position set since Show is not overwritten by 0.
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
