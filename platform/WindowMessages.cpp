// Window messages as Qt events.
#include "platform/WindowMessages.h"

#include <QCoreApplication>

WindowMessageEvent::WindowMessageEvent(unsigned message_, WPARAM wParam_, LPARAM lParam_)
    : QEvent(eventType()), message(message_), wParam(wParam_), lParam(lParam_)
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered on first use; the initialisation of a static local is thread-safe, so posts from
    // several threads share one type number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

MessageWindow::MessageWindow(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

LRESULT MessageWindow::sendMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return onMessage(message, wParam, lParam);
}

void MessageWindow::postMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    PostMessageTo(this, message, wParam, lParam);
}

LRESULT MessageWindow::onMessage(unsigned, WPARAM, LPARAM)
{
    return 0;
}

bool MessageWindow::event(QEvent *e)
{
    if (e->type() == WindowMessageEvent::eventType()) {
        const auto *m = static_cast<WindowMessageEvent *>(e);
        // The result is dropped: nobody waits for a posted message.
        onMessage(m->message, m->wParam, m->lParam);
        return true;
    }
    return QWidget::event(e);
}

LRESULT SendMessageTo(QWidget *target, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // A null target also fails the cast and gives 0.
    if (auto *window = dynamic_cast<MessageWindow *>(target))
        return window->sendMessage(message, wParam, lParam);
    return 0;
}

void PostMessageTo(QObject *target, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // The event must come from the heap, since postEvent takes ownership and Qt deletes it after
    // delivery in the target's thread. A target that is not a MessageWindow gets an event of a
    // type it does not know.
    if (target)
        QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
}
