#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "parse_result.h"

namespace k5w::cli {

// What --simulate plugs in. kAsBefore (no mode given) keeps what the last simulated run left.
enum class SimulateMode : uint8_t {
  kAsBefore,
  kWired,     // the mouse on its cable
  kWireless,  // the receiver with our mouse behind it
  kBoth,      // both of the above
  kForeign,   // the receiver with a mouse of another model behind it
  kOff,       // the receiver with no mouse answering behind it
};

struct GlobalOptions {
  bool json = false;
  bool trace = false;  // every transfer and command result to the error stream
  bool help = false;
  bool version = false;
  std::optional<SimulateMode> simulate;
  std::string command;
  std::vector<std::string> arguments;
};

// Global options may stand before or after the command; "--" ends them. -h is --help.
Parsed<GlobalOptions> ParseGlobalOptions(std::span<const std::string> arguments);

}  // namespace k5w::cli
