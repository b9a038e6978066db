// What the tests of the tuning pages share: the messages a page gives the main window, a
// stand-in for that window which records them, and presses, clicks and keys as the user gives
// them.
#pragma once

#include "platform/CMemDcClass.h"
#include "platform/WindowMessages.h"
#include "tuning/EditRoad.h"
#include "tuning/TuningPage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

#include <ostream>
#include <vector>

namespace pagetest {

// One message as the main window received it.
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

// Stands in for the main window: its size, the skin the pages are drawn over, and a record of
// every message the pages send and post to it.
class MainWindowStandIn : public MessageWindow {
public:
    MainWindowStandIn() { resize(1229, 680); }
    // Posted messages (the buttons' clicks) are delivered first.
    const std::vector<Message> &received()
    {
        QCoreApplication::sendPostedEvents();
        return messages;
    }

    CMemDcClass skin{CMemDcClass::Skin{}};
    // A parameter-changed report is recorded with its parameter number as lParam; the value it
    // carried goes to `values`. The brackets of actions go to `actions`: 1 begin, 0 end.
    std::vector<Message> messages;
    std::vector<int> values;
    std::vector<int> actions;

protected:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == MSG_EDIT_ACTION) {
            actions.push_back(int(wParam));
            return 0;
        }
        if (message == MSG_PARAMETER_CHANGED) {
            const auto *edit = reinterpret_cast<const ParameterEdit *>(lParam);
            messages.push_back({message, wParam, LPARAM(edit->parameter)});
            values.push_back(edit->value);
            return 0;
        }
        messages.push_back({message, wParam, lParam});
        return 0;
    }
};

inline void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A left click as the user makes it; a button posts its click, which is delivered here.
inline void click(QWidget *w, QPointF pos)
{
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendPostedEvents();
}

inline void clickCentre(QWidget *w)
{
    click(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}

inline void key(QWidget *w, int k)
{
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace pagetest
