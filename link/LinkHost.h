// How the link thread reaches the windows. The link thread never touches a widget: the main
// window implements this interface by posting to the user-interface thread.
#pragma once

#include <string>

class LinkHost {
public:
    virtual ~LinkHost() = default;

    // Message 1025 code 0: a register has a new value. Posted; never waits.
    virtual void RegisterArrived(int reg) = 0;
    // Message 1025 code 4: 3 starting, 1 searching, 0 connected. Returns once the window has
    // shown the state, or at once when the program is shutting down.
    virtual void ConnectionState(int state) = 0;
    virtual void SetWindowTitle(const std::string &title) = 0;
    // A plain OK message box; an empty caption shows the window's title. Returns when the user
    // has answered, or at once when the program is shutting down.
    virtual void LinkMessage(const std::string &text, const std::string &caption) = 0;

    // The progress window. None of these waits for the window.
    virtual void ProgressSetTotal(int total) = 0;
    // A format with one floating-point field for the percentage, e.g. "Read Device Data:%5.0f %%".
    virtual void ProgressSetText(const std::string &format) = 0;
    virtual void ProgressSetPosition(int position) = 0;
    virtual void ProgressShow() = 0;
    virtual void ProgressHide() = 0;

    // The named lock that keeps a second program off the same processor channel; held until
    // UnlockChannel or the end of the process.
    virtual bool TryLockChannel(const std::string &name) = 0;
    virtual void UnlockChannel() = 0;
};
