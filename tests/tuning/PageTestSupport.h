// What the tests of the tuning pages share: the messages a page gives the main window, a
// stand-in for that window which records them, and presses, clicks and keys as the user gives
// them.
#pragma once

#include "RecordingWindow.h"
#include "TempDir.h"
#include "platform/CMemDcClass.h"
#include "tuning/EditRoad.h"
#include "tuning/TuningPage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pagetest {

// Stands in for the main window: its size, the skin the pages are drawn over, and a record of
// every message the pages send and post to it (received() delivers the buttons' posted clicks
// first).
class MainWindowStandIn : public RecordingWindow {
public:
    MainWindowStandIn() { resize(1229, 680); }

    CMemDcClass skin{CMemDcClass::Skin{}};
    // A parameter-changed report is recorded with its parameter number as lParam; the value it
    // carried goes to `values`. The brackets of actions go to `actions`: 1 begin, 0 end.
    std::vector<int> values;
    std::vector<int> actions;

protected:
    bool record(Message &m) override
    {
        if (m.message == MSG_EDIT_ACTION) {
            actions.push_back(int(m.wParam));
            return false;
        }
        if (m.message == MSG_PARAMETER_CHANGED) {
            const auto *edit = reinterpret_cast<const ParameterEdit *>(m.lParam);
            m.lParam = LPARAM(edit->parameter);
            values.push_back(edit->value);
        }
        return true;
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

inline void key(QWidget *w, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

// The wheel turned one notch away from the user (or towards, for a negative delta).
inline void wheel(QWidget *w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF pos(2, 2);
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(w, &event);
}

// The parameter numbers a page reported since the last call, checking its window number; the
// record (values and action brackets too) starts afresh.
inline std::vector<int> TakeReports(MainWindowStandIn &main, int window)
{
    std::vector<int> numbers;
    for (const Message &m : main.received()) {
        EXPECT_EQ(m.message, MSG_PARAMETER_CHANGED);
        EXPECT_EQ(m.wParam, WPARAM(window));
        numbers.push_back(int(m.lParam));
    }
    main.messages.clear();
    main.values.clear();
    main.actions.clear();
    return numbers;
}

// Settings go to the working directory and the data folder: while this lives, both are inside
// a directory of the test's own ("work" and "data"); the old ones come back after.
class ScratchSettings {
public:
    explicit ScratchSettings(const std::string &prefix) : dir_(prefix)
    {
        std::filesystem::create_directories(dir_.path() / "work");
        std::filesystem::current_path(dir_.path() / "work");
        if (const char *data = std::getenv("XDG_DATA_HOME"))
            savedDataHome_ = data;
        setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
    }
    ~ScratchSettings()
    {
        std::filesystem::current_path(savedDirectory_);
        if (savedDataHome_)
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    ScratchSettings(const ScratchSettings &) = delete;
    ScratchSettings &operator=(const ScratchSettings &) = delete;
    const std::filesystem::path &path() const { return dir_.path(); }

private:
    const std::filesystem::path savedDirectory_ = std::filesystem::current_path();
    std::optional<std::string> savedDataHome_;
    TempDir dir_;
};

} // namespace pagetest
