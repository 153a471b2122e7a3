/*
 * Prints two timed lines for a start-up benchmark, driven by the window's signals. The first
 * signal puts an event filter on the native window, which waits for exposure and then queues the
 * printing; the second prints at once.
 */
#include "startup_marker.h"

#include <QMetaObject>
#include <QWindow>

#include <cstdio>
#include <ctime>

#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr char kMarkerVariable[] = "K5W_STARTUP_MARKER";

void PrintMarker(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Widened before multiplying: 2 s and 5 ns give 2000000005.
  std::printf("k5w-config %s %lld\n", what,
              static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
  // Piped output is buffered, so a waiting reader would otherwise get the line late.
  std::fflush(stdout);
}

// Waits for the window's first exposure; the marker is printed once the events of that
// exposure, its painting among them, have been handled.
class FirstExposure final : public QObject {
 public:
  explicit FirstExposure(QWindow& window) : QObject(&window) { window.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Expose events also come when a window stops being exposed.
    if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed()) {
      return false;
    }
    watched->removeEventFilter(this);
    QMetaObject::invokeMethod(
        watched, [] { PrintMarker("shown"); }, Qt::QueuedConnection);
    return false;
  }
};
}  // namespace

void PrintStartupMarkerWhenShown(CUpdaterDlg& window) {
  if (!qEnvironmentVariableIsSet(kMarkerVariable)) return;
  // windowHandle() is null until the native window exists.
  QObject::connect(&window, &CUpdaterDlg::firstShown, &window,
                   [&window] { new FirstExposure(*window.windowHandle()); });
  QObject::connect(&window, &CUpdaterDlg::firstStatusShown, &window,
                   [] { PrintMarker("settings shown"); });
}

}  // namespace k5w
