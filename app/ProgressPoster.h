// Drives the progress window from a worker thread: every call is posted to the user-interface
// thread and never waits; positions are coalesced so that a fast transfer never floods the
// event queue. The link thread and the update thread each have one.
#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class CJinDuTiao;
class MessageWindow;

class ProgressPoster {
public:
    ProgressPoster(MessageWindow *window, CJinDuTiao *progress);

    void SetTotal(int total);
    void SetText(const QString &format);
    void SetPosition(int position);
    void Show();
    void Hide();

    // Runs the call on the user-interface thread, later; dropped once the window is gone.
    void Post(std::function<void()> call);

private:
    QPointer<MessageWindow> window_;
    QPointer<CJinDuTiao> progress_;
    // The newest position, and whether an update is already on its way to the window.
    std::shared_ptr<std::atomic<int>> position_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> positionQueued_ = std::make_shared<std::atomic<bool>>(false);
};
