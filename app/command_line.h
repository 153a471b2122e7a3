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
  std::optional<SimulatedPlugging> simulate;
};

// The tool's own options begin with "--"; any other argument is left to Qt (-platform, -display).
// On a bad option: the message to print.
std::variant<AppOptions, std::string> ParseAppOptions(std::span<const std::string> arguments);

std::string UsageText();
std::string AppVersionText();

}  // namespace k5w
