#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace k5w {

// The program whose window is in front.
struct FocusedProgram {
  std::string appId;     // the X11 WM_CLASS class, or the Wayland app id
  std::string instance;  // the X11 WM_CLASS instance; empty on Wayland
  bool ours = false;     // a window of this process

  friend bool operator==(const FocusedProgram&, const FocusedProgram&) = default;
};

// Which program is in front, as one kind of desktop tells it. Every source follows the desktop's
// own events, never polls, and calls its listener on the thread that started it, which runs a Qt
// event loop: the user-interface thread. A moment without any window in front is not reported,
// as the desktops pass through one on every switch. Destroying a source stops it.
class FocusSource {
 public:
  using Listener = std::function<void(const FocusedProgram&)>;

  FocusSource() = default;
  virtual ~FocusSource() = default;
  FocusSource(const FocusSource&) = delete;
  FocusSource& operator=(const FocusSource&) = delete;

  // The source as the user knows the desktop: "X11", "wlroots", "KWin".
  virtual std::string_view Name() const = 0;

  // Starts following the desktop. From the event loop on, the listener hears the program in front
  // now, then each other program brought in front. Returns why the source could not start, in
  // words for the user; the listener is then never called.
  [[nodiscard]] virtual std::optional<std::string> Start(Listener listener) = 0;
};

// Passes each program on to the listener unless it is the one passed last: the desktops also
// announce a window brought in front again, or another window of the same program.
class FocusChanges {
 public:
  void Listen(FocusSource::Listener listener) { listener_ = std::move(listener); }
  void Report(FocusedProgram program);

 private:
  FocusSource::Listener listener_;
  std::optional<FocusedProgram> last_;
};

// The app id a Wayland desktop knows this program's windows by: the desktop file's name that
// the application declares, or else the executable's name, as Qt gives it to the compositor.
std::string OwnAppId();

}  // namespace k5w
