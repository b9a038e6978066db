// The window the tests give a control, a page or a host as its parent or main window: it records
// every message sent or posted to it. A test that needs the window to answer, or to look at a
// message as it arrives, overrides answer(); one that records a message differently, record().
#pragma once

#include "platform/WindowMessages.h"

#include <QCoreApplication>

#include <ostream>
#include <vector>

// One message as the window received it.
struct Message {
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Message &m)
{
    return out << "{0x" << std::hex << m.message << std::dec << ", " << m.wParam << ", " << m.lParam << "}";
}

class RecordingWindow : public MessageWindow {
public:
    // Every message in the order it arrived.
    std::vector<Message> messages;

    // The messages, after every posted event is delivered: a control's click posted to its page
    // arrives, and so does what the page posts on to this window.
    const std::vector<Message> &received()
    {
        QCoreApplication::sendPostedEvents();
        return messages;
    }
    // The recorded messages of one number.
    std::vector<Message> of(unsigned message) const
    {
        std::vector<Message> found;
        for (const Message &m : messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }

protected:
    // Called with each message before it is recorded: may rewrite it, or keep it out of the
    // record by returning false.
    virtual bool record(Message &) { return true; }
    // Called with each message once it is recorded, on the thread that delivers it; its result is
    // the message's result.
    virtual LRESULT answer(const Message &) { return 0; }

private:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) final
    {
        Message m{message, wParam, lParam};
        if (!record(m))
            return 0;
        messages.push_back(m);
        return answer(messages.back());
    }
};
