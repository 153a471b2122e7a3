#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace k5w {

// What --simulate plugs in at start-up.
enum class SimulatedPlugging : uint8_t {
  kWired,     // the mouse on its cable
  kWireless,  // the receiver with our mouse behind it
  kBoth,      // both of the above
};

struct AppOptions {
  bool help = false;
  bool version = false;
  // Starts in the system tray, with no window until the icon is clicked.
  bool tray = false;
  std::optional<SimulatedPlugging> simulate;
  // The transfer trace: "" for standard error (--trace), else the file named (--trace=FILE).
  std::optional<std::string> trace;
};

// The environment variable that asks a window started from a menu for a trace in the file it
// names.
inline constexpr char kTraceVariable[] = "K5W_TRACE";

// The tool's own options begin with "--"; any other argument is left to Qt (-platform, -display).
// On a bad option: the message to print.
std::variant<AppOptions, std::string> ParseAppOptions(std::span<const std::string> arguments);

// Takes the trace file from the environment variable's value, unless the command line asked
// for a trace already. A null or empty value asks for none.
void TakeTraceVariable(AppOptions& options, const char* value);

std::string UsageText();
std::string AppVersionText();

}  // namespace k5w
