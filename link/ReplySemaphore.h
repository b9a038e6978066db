// The reply semaphore: a counter capped at 1 that the parser releases when a reply arrives
// while the link thread waits. Releasing it when it is already signalled changes nothing.
#pragma once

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
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, timeout, [this] { return signalled_; }))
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
