// Drives the progress window from a worker thread: every call is posted to the user-interface
// thread and never waits; positions are coalesced so that a fast transfer never floods the
// event queue. The link thread and the update thread each have one.
#pragma once

#include "common/ProgressSink.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class CJinDuTiao;
class MessageWindow;

// The progress window's text for an activity, in the current language: a format with one
// floating-point field for the percentage, or a plain text.
QString ProgressText(ProgressActivity activity);

class ProgressPoster final : public ProgressSink {
public:
    ProgressPoster(MessageWindow *window, CJinDuTiao *progress);

    void Show(ProgressActivity activity, int total) override;
    void SetPosition(int position) override;
    void Hide() override;

    // Runs the call on the user-interface thread, later; dropped once the window is gone.
    void Post(std::function<void()> call);

private:
    QPointer<MessageWindow> window_;
    QPointer<CJinDuTiao> progress_;
    // The newest position, and whether an update is already on its way to the window.
    std::shared_ptr<std::atomic<int>> position_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> positionQueued_ = std::make_shared<std::atomic<bool>>(false);
};
