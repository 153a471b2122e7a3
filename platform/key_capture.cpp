#include "key_capture.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "virtual_key.h"

namespace k5w {

std::unique_ptr<KeyCapture> KeyCapture::Install(Handler handler) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  std::unique_ptr<KeyCapture> capture(new KeyCapture(std::move(handler)));
  QCoreApplication::instance()->installEventFilter(capture.get());
  return capture;
}

KeyCapture::KeyCapture(Handler handler) : m_handler(std::move(handler)) {}

KeyCapture::~KeyCapture() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
  const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  // The window system delivers a key to its window once; the window then hands it to the focused
  // widget and, while ignored, to that widget's parents, which this filter would see too.
  if (isKey && watched->isWindowType()) m_handler(VirtualKeyOf(static_cast<QKeyEvent&>(*event)));
  return false;
}

}  // namespace k5w
