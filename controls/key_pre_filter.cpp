#include "key_pre_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "dialog.h"

namespace k5w {

class KeyPreFilter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!IsFirstReceiver(*widget)) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    for (QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
      auto* dialog = qobject_cast<CDialog*>(w);
      if (dialog != nullptr && dialog->PreTranslateKey(key)) return true;
    }
    return false;
  }

 private:
  // A key event the focused widget ignores travels on to its parents, and application
  // filters see every step; the walk is done once, at the widget that got the key first.
  static bool IsFirstReceiver(const QWidget& widget) {
    const QWidget* focus = widget.window()->focusWidget();
    return focus != nullptr ? focus == &widget : widget.isWindow();
  }
};

void InstallKeyPreFilter() {
  static QPointer<KeyPreFilter> filter;
  if (filter) return;
  filter = new KeyPreFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace k5w
