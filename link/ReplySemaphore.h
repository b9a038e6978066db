// The reply semaphore: a counter capped at 1 that the parser releases when a reply arrives
// while the link thread waits. Releasing it when it is already signalled changes nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class ReplySemaphore {
public:
    void Release()
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
        wake_.notify_one();
    }
    // True when a release arrived within the timeout (and consumes it).
    bool Wait(std::chrono::milliseconds timeout)
    {
        static const std::atomic<int> running{1};
        return Wait(timeout, running);
    }
    // The same, but the wait also ends at once while `running` is 0. The link stops by clearing
    // its running flag and then releasing, so a stop is never lost, even when a Reset dropped
    // its release before the wait began. True when a release or the stop ended the wait.
    bool Wait(std::chrono::milliseconds timeout, const std::atomic<int> &running)
    {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, timeout, [&] { return signalled_ || running.load() == 0; }))
            return false;
        signalled_ = false;
        return true;
    }
    // Drops a release left over from an earlier reply.
    void Reset()
    {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool signalled_ = false;
};
