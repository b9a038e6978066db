// Wheel events reach a guarded widget only while it has the keyboard focus.
#include "platform/WheelFocus.h"

#include <QEvent>
#include <QWidget>

namespace {

class WheelOnlyWithFocus : public QObject {
public:
    explicit WheelOnlyWithFocus(QWidget *widget) : QObject(widget), widget_(widget) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Ignoring the event lets Qt offer the scroll to the parent, and returning true keeps it
        // from the widget's own wheel handling.
        if (watched == widget_ && event->type() == QEvent::Wheel && !widget_->hasFocus()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget *widget_;
};

} // namespace

void TurnOnWheelOnlyWithFocus(QWidget *widget)
{
    if (!widget)
        return;
    // StrongFocus leaves out focus by wheel, which would otherwise arrive with the scroll.
    widget->setFocusPolicy(Qt::StrongFocus);
    // The widget owns its filter.
    widget->installEventFilter(new WheelOnlyWithFocus(widget));
}
