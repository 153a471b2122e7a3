/*
 * Swallows wheel events for a control without keyboard focus, using an event filter that the
 * control owns as its child.
 */
#include "wheel_needs_focus.h"

#include <QEvent>
#include <QWidget>

namespace k5w {

namespace {
class WheelNeedsFocus final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    return !static_cast<QWidget*>(watched)->hasFocus();
  }
};
}  // namespace

void TakeWheelOnlyWithFocus(QWidget& control) {
  // StrongFocus accepts Tab and click but, unlike WheelFocus, not the wheel.
  control.setFocusPolicy(Qt::StrongFocus);
  control.installEventFilter(new WheelNeedsFocus(&control));
}

}  // namespace k5w
