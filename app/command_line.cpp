/*
 * Turns the program's arguments into AppOptions, or into a message at the first one it refuses.
 * ParseAppOptions picks out the arguments with two dashes and passes them one by one to
 * TakeOption, which fills in the shared options and returns text only on an error.
 * TakeTraceVariable belongs after the parse, since it yields to a trace the command line has set.
 */
#include "command_line.h"

#include <string_view>

#include "software_version.h"

namespace k5w {

namespace {
constexpr std::string_view kSimulate = "--simulate";
constexpr std::string_view kTrace = "--trace";

struct PluggingName {
  std::string_view name;
  SimulatedPlugging plugging;
};
// A new mode needs its name here, in the error text of TakeOption and in UsageText, which both
// spell the modes out.
constexpr PluggingName kPluggings[] = {
    {"wired", SimulatedPlugging::kWired},
    {"wireless", SimulatedPlugging::kWireless},
    {"both", SimulatedPlugging::kBoth},
};
constexpr SimulatedPlugging kDefaultPlugging = SimulatedPlugging::kBoth;

std::optional<SimulatedPlugging> PluggingNamed(std::string_view name) {
  for (const PluggingName& entry : kPluggings) {
    if (entry.name == name) return entry.plugging;
  }
  return std::nullopt;
}

std::optional<std::string> TakeOption(std::string_view option, AppOptions& options) {
  if (option == "--help") {
    options.help = true;
  } else if (option == "--version") {
    options.version = true;
  } else if (option == "--tray") {
    options.tray = true;
  } else if (option == kSimulate) {
    options.simulate = kDefaultPlugging;
  } else if (option.starts_with(std::string(kSimulate) + "=")) {
    // The 1 skips the "=": for "--simulate=wired", dropping 10 + 1 characters leaves "wired".
    const std::string_view name = option.substr(kSimulate.size() + 1);
    options.simulate = PluggingNamed(name);
    // An unknown name leaves the option unset, which would pass for no simulation at all, hence
    // the error.
    if (!options.simulate) {
      return "k5w-config: bad --simulate mode \"" + std::string(name) +
             "\": allowed wired, wireless, both";
    }
  } else if (option == kTrace) {
    options.trace = "";
  } else if (option.starts_with(std::string(kTrace) + "=")) {
    options.trace = option.substr(kTrace.size() + 1);
    if (options.trace->empty()) return "k5w-config: --trace= needs a file name";
  } else {
    return "k5w-config: unknown option \"" + std::string(option) + "\" (see k5w-config --help)";
  }
  return std::nullopt;
}
}  // namespace

std::variant<AppOptions, std::string> ParseAppOptions(std::span<const std::string> arguments) {
  AppOptions options;
  for (const std::string& argument : arguments) {
    // A single dash, as in -platform, and the value after it pass by here, while --platform is
    // taken for one of the tool's own and refused.
    if (!argument.starts_with("--")) continue;
    // --help does not end the parse, so a bad option after it still gives the error. Of a repeated
    // option the last one counts.
    if (std::optional<std::string> error = TakeOption(argument, options)) return *error;
  }
  return options;
}

void TakeTraceVariable(AppOptions& options, const char* value) {
  // Tests whether a trace was set, not its text, so a bare --trace also keeps the variable out.
  if (options.trace || value == nullptr || *value == '\0') return;
  options.trace = value;
}

std::string UsageText() {
  return "Usage: k5w-config [--tray] [--simulate[=wired|wireless|both]] [--trace[=FILE]]\n"
         "       k5w-config --help | --version\n"
         "\n"
         "Configures the K5w mouse and its 4K receiver.\n"
         "\n"
         "  --tray             start in the system tray: an icon shows the mouse's battery and\n"
         "                     its menu opens the window; closing the window then only hides\n"
         "                     it. Starting k5w-config again opens the tray's window\n"
         "  --simulate[=MODE]  talk to a simulated mouse and receiver instead of real devices,\n"
         "                     the same ones k5wctl --simulate uses, and open the \"Simulated\n"
         "                     devices\" window beside the tool; MODE says what is plugged in\n"
         "                     at start: wired, wireless or both (the default)\n"
         "  --trace[=FILE]     write every transfer to and from the device and each command's\n"
         "                     result to FILE, emptied first, or to standard error; for a bug\n"
         "                     report. FILE is a regular file or a new one (mode 0600).\n"
         "                     K5W_TRACE=FILE in the environment does the same for a window\n"
         "                     started from a menu\n"
         "  --help             this text\n"
         "  --version          the version\n"
         "\n"
         "Qt's own options, such as -platform or -display, are passed on to Qt.\n";
}

// Ends with its own newline, unlike the messages from ParseAppOptions.
std::string AppVersionText() {
  return std::string("k5w-config ") + K5W_PROJECT_VERSION + " (software version " +
         SoftwareVersionText() + ")\n";
}

}  // namespace k5w
