// A LinkHost that takes every call of the link thread and does nothing with it: for tests that
// need a DeviceLink but look at the register image and the link state only.
#pragma once

#include "link/LinkHost.h"

class QuietHost : public LinkHost {
public:
    void RegisterArrived(int) override {}
    void ConnectionState(LinkConnection) override {}
    void SetWindowTitle(const std::string &) override {}
    void Notice(LinkNotice, const std::string &) override {}
    void ProgressSetTotal(int) override {}
    void ProgressSetText(const std::string &) override {}
    void ProgressSetPosition(int) override {}
    void ProgressShow() override {}
    void ProgressHide() override {}
    bool TryLockChannel(const std::string &) override { return true; }
    void UnlockChannel() override {}
};
