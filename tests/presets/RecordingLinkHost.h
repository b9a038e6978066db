// For tests that start the link thread: a LinkHost that records the registers that arrived and
// the messages the thread shows and lets the test wait for them, and the link's waits shortened
// where the tests do not look at them.
#pragma once

#include "QuietLinkHost.h"
#include "link/LinkTiming.h"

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
    void LinkMessage(const std::string &text, const std::string &caption) override
    {
        std::lock_guard lock(mutex_);
        messages_.push_back({text, caption});
        changed_.notify_all();
    }
    // Waits up to 20 s for the condition, checked under the host's lock; whether it came true.
    bool WaitFor(const std::function<bool()> &condition)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), condition);
    }
    // Waits for a message with the text; its caption, or nothing when none came.
    std::optional<std::string> WaitForMessage(const std::string &text)
    {
        std::optional<std::string> caption;
        WaitFor([&] {
            for (const auto &[t, c] : messages_)
                if (t == text)
                    caption = c;
            return caption.has_value();
        });
        return caption;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> arrived_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

inline LinkTiming QuickLinkTiming()
{
    LinkTiming timing;
    timing.threadStart = 5;
    timing.beforeIdle = 20;
    timing.pacingShort = 5;
    timing.pacingLong = 40;
    timing.keepAlivePause = 20;
    return timing;
}
