#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <vector>

class QWidget;

namespace k5w {

// Alt+P for a window. On X11 the key is grabbed on the root window, so that Alt+P typed in any
// application comes here; elsewhere, or when another client holds the grab, it is a shortcut
// anywhere in this application. Which one it became is nobody's concern but this class's.
class GlobalHotKey final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit GlobalHotKey(QWidget* window);
  ~GlobalHotKey() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  void activated();

 private:
  bool GrabOnX11();
  void Ungrab();
  void UseShortcut(QWidget* window);

  uint8_t keycode_ = 0;          // the grabbed key; 0 while nothing is grabbed
  std::vector<uint32_t> roots_;  // root windows the key is grabbed on
};

}  // namespace k5w
