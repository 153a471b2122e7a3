#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

#include <cstdint>
#include <vector>

class QWidget;

namespace k5w {

// How far a hot key reaches, for the window to tell the user honestly.
enum class HotKeyReach {
  kEverywhere,       // grabbed on X11: typed in any program
  kThisApplication,  // no X11: a shortcut anywhere in this application
  kHeldByAnother,    // another X client holds the key: a shortcut in this application only
  kNone,             // no key that can be grabbed (x11_key_chord.h): nothing is bound
};

// A key for a window, Alt+P unless another is given. On X11 the key is grabbed on the root
// window, so that the key typed in any application comes here; elsewhere, or when another
// client holds the grab, it is a shortcut anywhere in this application.
class GlobalHotKey final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit GlobalHotKey(QWidget* window,
                        const QKeySequence& key = QKeySequence(Qt::ALT | Qt::Key_P));
  // A key as its text is kept: Qt's portable text of a key sequence ("Ctrl+Alt+1").
  GlobalHotKey(QWidget* window, const QString& portableText);
  ~GlobalHotKey() override;

  HotKeyReach reach() const { return reach_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  void activated();

 private:
  // Whether the key is X11's to grab, and then whether the grab was had.
  HotKeyReach GrabOnX11(const QKeySequence& key);
  void Ungrab();
  void UseShortcut(QWidget* window, const QKeySequence& key);

  HotKeyReach reach_ = HotKeyReach::kNone;
  uint8_t keycode_ = 0;          // the grabbed key; 0 while nothing is grabbed
  uint16_t modifiers_ = 0;       // the modifiers that must be down with it
  std::vector<uint32_t> roots_;  // root windows the key is grabbed on
};

}  // namespace k5w
