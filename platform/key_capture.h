#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace k5w {

// While it lives, every key press and release that reaches this application is handed to the
// handler as a Windows virtual-key code (VirtualKeyOf), before any widget sees the key. Keys are
// never swallowed: each one also goes on to the focused widget as usual.
//
// Keys typed into other applications are not seen. No display server offers them to an ordinary
// program on Wayland, and on X11 taking them would mean reading other programs' keystrokes.
class KeyCapture final : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(uint16_t virtualKey)>;

  // nullptr when there is no GUI application whose keys could be watched.
  static std::unique_ptr<KeyCapture> Install(Handler handler);
  ~KeyCapture() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit KeyCapture(Handler handler);

  Handler m_handler;
};

}  // namespace k5w
