// Window messages on Qt widgets: numbered messages with two parameters, sent as a direct call
// on the user-interface thread or posted as an event from any thread. Message numbers and
// parameters are how the pages, controls and the link talk to each other.
#pragma once

#include <QEvent>
#include <QWidget>

#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr unsigned WM_USER = 0x0400;
// Asks the main window to apply the current language to all its texts (and reload the values).
inline constexpr unsigned MSG_RETRANSLATE = 0x5860;

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam);
    static QEvent::Type eventType();

    const unsigned message;
    const WPARAM wParam;
    const LPARAM lParam;
};

// A widget that receives window messages through one virtual handler.
class MessageWindow : public QWidget {
public:
    explicit MessageWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Calls onMessage directly; user-interface thread only.
    LRESULT sendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message for this window's thread. Safe from any thread as long as the
    // window outlives the call.
    void postMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    // Returns the message's result; the default handles nothing and returns 0.
    virtual LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    bool event(QEvent *event) override;
};

// Send or post to any widget: messages to a widget that is not a MessageWindow are dropped.
LRESULT SendMessageTo(QWidget *target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostMessageTo(QObject *target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
