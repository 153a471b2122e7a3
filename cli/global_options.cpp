/*
 * Splits the command line into global options, the command name and the command's own arguments.
 * ParseGlobalOptions walks the arguments once and passes those that start with "--" to TakeOption,
 * which sets a field or returns an error that ends the parse. When an option is repeated, the last
 * one counts.
 */
#include "global_options.h"

#include <string_view>

#include "quoted_text.h"

namespace k5w::cli {

namespace {
constexpr std::string_view kSimulate = "--simulate";

struct ModeName {
  std::string_view name;
  SimulateMode mode;
};
// The error text in TakeOption and the help text repeat these names, so a new mode must be added
// there as well.
constexpr ModeName kModes[] = {
    {"wired", SimulateMode::kWired}, {"wireless", SimulateMode::kWireless},
    {"both", SimulateMode::kBoth},   {"foreign", SimulateMode::kForeign},
    {"off", SimulateMode::kOff},
};

std::optional<SimulateMode> ModeNamed(std::string_view name) {
  for (const ModeName& mode : kModes) {
    if (mode.name == name) return mode.mode;
  }
  return std::nullopt;
}

std::optional<InputError> TakeOption(std::string_view option, GlobalOptions& options) {
  if (option == "--json") {
    options.json = true;
  } else if (option == "--trace") {
    options.trace = true;
  } else if (option == "--help") {
    options.help = true;
  } else if (option == "--version") {
    options.version = true;
  } else if (option == kSimulate) {
    options.simulate = SimulateMode::kAsBefore;
  } else if (option.starts_with(std::string(kSimulate) + "=")) {
    // Skips the name and the "=": "--simulate=wired" gives "wired", and "--simulate=" gives an
    // empty name, which is refused.
    const std::string_view name = option.substr(kSimulate.size() + 1);
    options.simulate = ModeNamed(name);
    if (!options.simulate) {
      return InputError{"bad --simulate mode " + Quoted(name) +
                        ": allowed wired, wireless, both, foreign, off"};
    }
  } else {
    return InputError{"unknown option " + Quoted(option) + " (see k5wctl --help)"};
  }
  return std::nullopt;
}
}  // namespace

Parsed<GlobalOptions> ParseGlobalOptions(std::span<const std::string> arguments) {
  GlobalOptions options;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "-h") {
      options.help = true;
    } else if (!optionsEnded && argument.starts_with("--")) {
      if (std::optional<InputError> error = TakeOption(argument, options)) return *error;
    } else if (options.command.empty()) {
      // The first argument that is no option names the command and later ones belong to it. A lone
      // "-" or a second "--" also lands here.
      options.command = argument;
    } else {
      options.arguments.push_back(argument);
    }
  }
  return options;
}

}  // namespace k5w::cli
