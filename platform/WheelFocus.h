// Lists and spin boxes that turn on the mouse wheel only while they have the keyboard focus
// (taken by a click or Tab), as careful desktop programs do: a scroll that passes over them on
// its way elsewhere never changes a setting.
#pragma once

class QWidget;

// The widget no longer takes the focus from the wheel, and ignores the wheel while it does not
// have the focus.
void TurnOnWheelOnlyWithFocus(QWidget *widget);
