// For tests that start the link thread: a LinkHost that records the registers that arrived and
// the notices the thread gives and lets the test wait for them.
#pragma once

#include "HangGuard.h"
#include "QuietLinkHost.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RecordingHost : public QuietHost {
public:
    void RegisterArrived(int reg) override
    {
        std::lock_guard lock(mutex_);
        arrived_.insert(reg);
        changed_.notify_all();
    }
    void Notice(LinkNotice notice, const std::string &detail) override
    {
        std::lock_guard lock(mutex_);
        notices_.push_back({notice, detail});
        changed_.notify_all();
    }
    // Waits up to 20 s for the condition, checked under the host's lock; whether it came true.
    bool WaitFor(const std::function<bool()> &condition)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kHangGuard, condition);
    }
    // Waits for the notice; its detail, or nothing when none came.
    std::optional<std::string> WaitForNotice(LinkNotice notice)
    {
        std::optional<std::string> detail;
        WaitFor([&] {
            for (const auto &[n, d] : notices_)
                if (n == notice)
                    detail = d;
            return detail.has_value();
        });
        return detail;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> arrived_;
    std::vector<std::pair<LinkNotice, std::string>> notices_;
};
