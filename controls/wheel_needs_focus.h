#pragma once

class QWidget;

namespace k5w {

// Makes a drop-down list or a slider change on the mouse wheel only while it has the keyboard
// focus, and keeps the wheel from giving it the focus: a wheel turned while the pointer merely
// passes over it changes no setting.
void TakeWheelOnlyWithFocus(QWidget& control);

}  // namespace k5w
