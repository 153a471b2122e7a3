// k5w-uhid-sim: the simulated mouse and receiver as kernel HID devices, driven by commands on
// standard input, one a line:
//   plug wired|receiver          create the unit's device
//   unplug wired|receiver        remove it
//   behind ours|foreign|none     what answers behind the receiver
//   event wired|receiver CODE ARGUMENT [VALUE]   send an event report (hex numbers)
//   motion wired|receiver BUTTONS                send an 8-byte motion report, one count right
//                                                and down, with these buttons held (hex)
//   quit
// Each command done prints "ready <command>", each refused one "error <command>: <why>"; the
// program prints "ready start" once it takes commands. Scripts wait for these lines.

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "clock.h"
#include "uhid_device.h"

namespace k5w::sim {
namespace {

struct Simulator {
  std::shared_ptr<SimModel> model;
  std::array<std::unique_ptr<UhidDevice>, 2> devices;
};

using Words = std::vector<std::string>;
// Returns why the command was refused, or nothing when it was done.
using Handler = std::optional<std::string> (*)(Simulator& sim, const Words& words);

constexpr std::array<std::pair<const char*, Unit>, 2> kUnitNames = {{
    {"wired", Unit::WiredMouse},
    {"receiver", Unit::Receiver},
}};

constexpr std::array<std::pair<const char*, Behind>, 3> kBehindNames = {{
    {"ours", Behind::OurMouse},
    {"foreign", Behind::ForeignMouse},
    {"none", Behind::None},
}};

template <typename T, size_t N>
std::optional<T> Lookup(const std::array<std::pair<const char*, T>, N>& names,
                        const std::string& word) {
  for (const auto& [name, value] : names) {
    if (word == name) return value;
  }
  return std::nullopt;
}

template <typename T>
std::optional<T> ParseHex(const std::string& word) {
  T value{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<std::string> PlugCommand(Simulator& sim, const Words& words) {
  const std::optional<Unit> unit = Lookup(kUnitNames, words[1]);
  if (!unit) return "unknown unit";
  std::unique_ptr<UhidDevice>& device = sim.devices[static_cast<size_t>(*unit)];
  if (device) return "already plugged in";
  std::string error;
  device = UhidDevice::Plug(sim.model, *unit, error);
  if (!device) return error;
  return std::nullopt;
}

std::optional<std::string> UnplugCommand(Simulator& sim, const Words& words) {
  const std::optional<Unit> unit = Lookup(kUnitNames, words[1]);
  if (!unit) return "unknown unit";
  std::unique_ptr<UhidDevice>& device = sim.devices[static_cast<size_t>(*unit)];
  if (!device) return "not plugged in";
  device.reset();
  return std::nullopt;
}

std::optional<std::string> BehindCommand(Simulator& sim, const Words& words) {
  const std::optional<Behind> behind = Lookup(kBehindNames, words[1]);
  if (!behind) return "unknown mouse";
  sim.model->SetBehind(*behind);
  return std::nullopt;
}

std::optional<std::string> EventCommand(Simulator& sim, const Words& words) {
  const std::optional<Unit> unit = Lookup(kUnitNames, words[1]);
  if (!unit) return "unknown unit";
  if (!sim.devices[static_cast<size_t>(*unit)]) return "not plugged in";
  const std::optional<uint8_t> code = ParseHex<uint8_t>(words[2]);
  const std::optional<uint8_t> argument = ParseHex<uint8_t>(words[3]);
  const std::optional<uint16_t> value =
      words.size() > 4 ? ParseHex<uint16_t>(words[4]) : std::optional<uint16_t>(0);
  if (!code || !argument || !value) return "not a hex number";
  sim.model->SendEvent(*unit, *code, *argument, *value);
  return std::nullopt;
}

std::optional<std::string> MotionCommand(Simulator& sim, const Words& words) {
  const std::optional<Unit> unit = Lookup(kUnitNames, words[1]);
  if (!unit) return "unknown unit";
  if (!sim.devices[static_cast<size_t>(*unit)]) return "not plugged in";
  const std::optional<uint8_t> buttons = ParseHex<uint8_t>(words[2]);
  if (!buttons) return "not a hex number";
  sim.model->SendMouseMotion(*unit, 1, 1, *buttons);
  return std::nullopt;
}

struct Command {
  const char* verb;
  size_t minWords;  // the verb included
  size_t maxWords;
  Handler run;
};

constexpr std::array<Command, 5> kCommands = {{
    {"plug", 2, 2, PlugCommand},
    {"unplug", 2, 2, UnplugCommand},
    {"behind", 2, 2, BehindCommand},
    {"event", 4, 5, EventCommand},
    {"motion", 3, 3, MotionCommand},
}};

std::optional<std::string> Run(Simulator& sim, const Words& words) {
  const auto* command = std::ranges::find_if(
      kCommands, [&](const Command& c) { return !words.empty() && words[0] == c.verb; });
  if (command == kCommands.end()) return "unknown command";
  if (words.size() < command->minWords || words.size() > command->maxWords) {
    return "wrong number of arguments";
  }
  return command->run(sim, words);
}

Words Split(const std::string& line) {
  std::istringstream stream(line);
  Words words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

}  // namespace
}  // namespace k5w::sim

int main() {
  using namespace k5w::sim;
  k5w::RealClock clock;
  k5w::SetClock(clock);
  Simulator sim{std::make_shared<SimModel>(clock), {}};
  std::cout << "ready start" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    const Words words = Split(line);
    if (words.empty()) continue;
    if (words == Words{"quit"}) break;
    if (const std::optional<std::string> error = Run(sim, words)) {
      std::cout << "error " << line << ": " << *error << std::endl;
    } else {
      std::cout << "ready " << line << std::endl;
    }
  }
  return 0;
}
