#pragma once

#include "command_line.h"

namespace k5w {

// The name the tool gives as the place of its settings. It keeps none: the mouse holds them.
inline constexpr char kRegistryKey[] = "Vantor K7w 4k Configuration Tool";

// The application object: lets one copy of the tool run per user session, chooses the real or
// the simulated devices and runs the main window until it closes.
class CUpdaterApp {
 public:
  explicit CUpdaterApp(const AppOptions& options);

  // InitInstance and then ExitInstance; returns the process's exit code: 0, or 2 when the trace
  // asked for cannot be written.
  int Run();

 private:
  // Runs the main window. Always false: there is no loop of the application's own.
  bool InitInstance();
  int ExitInstance();

  AppOptions m_options;
  int m_exitCode = 0;
};

}  // namespace k5w
