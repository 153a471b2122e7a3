#pragma once

#include <memory>
#include <vector>

#include "focus_source.h"

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;

namespace k5w {

// The program in front on a wlroots compositor (sway, Hyprland, Wayfire, river, labwc): its list
// of toplevel windows (zwlr_foreign_toplevel_manager_v1) names each window's app id and marks the
// one activated. It has a Wayland connection of its own, read when its socket has data. Lives on
// the thread that started it.
class WlrootsFocusSource final : public FocusSource {
 public:
  WlrootsFocusSource();
  ~WlrootsFocusSource() override;

  std::string_view Name() const override { return "wlroots"; }
  std::optional<std::string> Start(Listener listener) override;

 private:
  struct Toplevel;
  struct Callbacks;

  void ReadEvents();
  void DispatchQueued();
  void Fail();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::vector<std::unique_ptr<Toplevel>> toplevels_;
  std::unique_ptr<QSocketNotifier> notifier_;
  FocusChanges changes_;
  std::string ownAppId_;
};

}  // namespace k5w
