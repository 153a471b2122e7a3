/*
 * Builds the texts for --help and --version. HelpText fills three tables, from the command list
 * and from the two fixed lists here, prints each to a string and joins them with fixed paragraphs
 * and the wrapped list of button actions. Commands describe themselves through Name, Arguments and
 * Summary, so a new one in the command list shows up without a change here, while options and
 * settings are plain text that must be kept in step by hand.
 */
#include "help_text.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include "button_action_syntax.h"
#include "command_list.h"
#include "output_format.h"

#include "software_version.h"
#include "version.h"

namespace k5w::cli {

namespace {
// Counts the text only: with the indent of two blanks a wrapped line may reach 92 characters.
constexpr size_t kHelpWidth = 90;

// An empty name continues the text of the line above; the table still pads the first column, so
// the text stays aligned.
struct HelpLine {
  const char* name;
  const char* text;
};

// The modes repeat kModes in global_options.cpp and must change together with it.
constexpr HelpLine kOptions[] = {
    {"--json", "print one JSON object: what was read, written or done (watch: one a report)"},
    {"--simulate[=MODE]", "talk to the simulated mouse and receiver instead of hardware; their"},
    {"", "state is kept between runs and shared with k5w-config --simulate."},
    {"", "MODE plugs in:"},
    {"", "  wired     the mouse on its cable"},
    {"", "  wireless  the receiver with the mouse behind it"},
    {"", "  both      the mouse on its cable and the receiver"},
    {"", "  foreign   the receiver with a mouse of another model"},
    {"", "  off       the receiver with no mouse answering"},
    {"", "without MODE, what the last simulated run left plugged in"},
    {"--trace", "write every transfer to and from the device and each command's result to"},
    {"", "standard error, for a bug report"},
    {"-h, --help", "this text"},
    {"--version", "the versions of k5wctl"},
};

// Names, values and ranges are written out here, not taken from the code that checks them, so a
// change there must be repeated in this list.
constexpr HelpLine kSettings[] = {
    {"cpi-levels=1..4", "CPI levels in use"},
    {"cpiN=V", "both axes of level N (1..4); V 50..26000, rounded to a step of 50"},
    {"cpiN.x=V, cpiN.y=V", "one axis of level N"},
    {"lod=1mm|2mm", "lift-off distance"},
    {"angle-snapping=on|off", ""},
    {"ripple-control=on|off", ""},
    {"lift-off-led=on|off", "the LED stays lit on lift-off"},
    {"polling=1000|2000|4000", "Hz; the mouse on its cable takes 1000 only"},
    {"motion-sync=on|off", ""},
    {"slamclick-filter=on|off", ""},
    {"jitter-filter=on|off", "motion jitter filter"},
    {"filter.BUTTON=0..25", "multiclick filter in ms; BUTTON left, right, middle, back, forward"},
    {"spdt.left|right=off|speed|safe", "switch mode: off, ZQ Speed Mode, ZQ Safe Mode"},
    {"button.ROW=ACTION", "ROW: first (the right button, the left one in left-handed mode;"},
    {"", "not left-click: that is left-handed=on),"},
    {"", "middle, forward, back, wheel-up, wheel-down"},
    {"left-handed=on|off", ""},
    {"power-saving=off|1..120", "minutes of inactivity before power saving"},
    {"deep-sleep=off|1..120", "minutes of inactivity before deep sleep"},
};

// Breaks text at blanks into lines of at most width characters, each after the indent.
std::string Wrapped(std::string_view text, size_t width, std::string_view indent) {
  std::string wrapped;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    // find gives npos for the last word; min turns that into the end of the text.
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the blank before the word. At width 90, a line of 80 takes a word of 9 (80 + 1 + 9
    // = 90), while a word of 10 starts a new line. A word longer than the width stands alone,
    // unbroken, and the check for an empty line keeps it from leaving a blank line before it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped += std::string(indent) + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // After the last word this is one past the size, which ends the loop.
    start = end + 1;
  }
  // The loop writes a line only when the next word does not fit, so the last one is still pending
  // here.
  return wrapped + std::string(indent) + line + "\n";
}

void AddLines(TextTable& table, std::span<const HelpLine> lines) {
  for (const HelpLine& line : lines) table.AddRow({line.name, line.text});
}

std::string TableText(const TextTable& table) {
  std::ostringstream text;
  table.Print(text);
  return text.str();
}
}  // namespace

std::string HelpText() {
  // Each section has its own table because column widths are worked out per table; long setting
  // names do not push the commands' summaries to the right.
  TextTable commands;
  commands.AddHeading("Commands:");
  for (const std::unique_ptr<Command>& command : Commands()) {
    std::string usage(command->Name());
    if (!command->Arguments().empty()) usage.append(" ").append(command->Arguments());
    commands.AddRow({usage, std::string(command->Summary())});
  }
  TextTable options;
  options.AddHeading("Options:");
  AddLines(options, kOptions);
  TextTable settings;
  settings.AddHeading("Settings (set NAME=VALUE):");
  AddLines(settings, kSettings);
  return "usage: k5wctl [--json] [--trace] [--simulate[=MODE]] COMMAND [ARGUMENTS]\n"
         "       k5wctl --help | --version\n\n"
         "Reads and changes the settings of the K5w 4k mouse, on its cable or through its 4K "
         "receiver.\n\n" +
         TableText(commands) + "\n" + TableText(options) + "\n" + TableText(settings) +
         "\nACTION:\n" +
         Wrapped(PlainActionNames() +
                     ", key:[Shift+][CTRL+][Win+][Alt+]KEY (e.g. key:CTRL+A, key:F5), "
                     "fixed-cpi:X[xY] (not on the wheel)",
                 kHelpWidth, "  ") +
         "\nFILE \"-\" is standard output for backup and standard input for restore.\n"
         "profile list | save NAME | apply NAME | show NAME | rename OLD NEW | delete NAME:\n"
         "profiles are kept in the user's configuration folder, k5w-config/profiles/NAME.json;\n"
         "apply writes only the groups in which the profile differs from the mouse and records\n"
         "it as the active profile in the user's state folder, k5w-config/active-profile.\n\n"
         "Exit codes: 0 done; 1 no device, a device command failed or the simulated state not\n"
         "kept; 2 bad input (nothing written) or standard output not writable.\n";
}

std::string VersionLine() {
  return std::string("k5wctl ") + kProjectVersion + " (software version " + SoftwareVersionText() +
         ")\n";
}

}  // namespace k5w::cli
