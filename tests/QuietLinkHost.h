// A LinkHost that takes every call of the link thread and does nothing with it: for tests that
// need a DeviceLink but look at the register image and the link state only.
#pragma once

#include "link/LinkHost.h"

// A progress window that shows nothing.
class QuietProgress : public ProgressSink {
public:
    void Show(ProgressActivity, int) override {}
    void SetPosition(int) override {}
    void Hide() override {}
};

class QuietHost : public LinkHost {
public:
    void RegisterArrived(int) override {}
    void ConnectionState(LinkConnection) override {}
    void SetWindowTitle(const std::string &) override {}
    void Notice(LinkNotice, const std::string &) override {}
    ProgressSink &Progress() override { return progress_; }
    bool TryLockChannel(const std::string &) override { return true; }
    void UnlockChannel() override {}

private:
    QuietProgress progress_;
};
