/*
 * Keeps the simulated devices' state in a small text file, a magic line followed by one "key
 * value" line per field, and moves it to and from the model. Reading is strict: a missing,
 * repeated, unknown or malformed field makes the whole text count as damaged, and no partly filled
 * state is returned. The caller then sets the file aside and starts from a default SimState.
 * Reading and saving take no lock here; SharedSimState holds one around both.
 */
#include "sim_state_file.h"

#include "atomic_file.h"
#include "file_read.h"
#include "hex_text.h"

#include <cerrno>
#include <charconv>
#include <map>
#include <sstream>

namespace k5w::sim {

namespace {
// First line of every state file; a file of another version counts as damaged.
constexpr std::string_view kMagic = "k5w-sim-state 1";
// A state file is about 2.2 KB; anything much larger is no state of ours.
constexpr size_t kMaxFileKiB = 16;
// Names tried for a damaged file before it is left where it is.
constexpr int kDamagedNames = 100;

struct BehindName {
  Behind behind;
  std::string_view name;
};
// These names are stored in the file, so renaming one makes existing files count as damaged. The
// first entry is also what NameOf falls back to.
constexpr BehindName kBehindNames[] = {
    {Behind::OurMouse, "our-mouse"},
    {Behind::ForeignMouse, "foreign-mouse"},
    {Behind::None, "none"},
};

// The whole text must be a number that fits the type: for a uint8_t "85" passes, while "300", "85
// " and an empty text fail.
template <typename Number>
bool NumberOf(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}

bool FlagOf(std::string_view text, bool& out) {
  uint8_t value = 0;
  if (!NumberOf(text, value) || value > 1) return false;
  out = value == 1;
  return true;
}

bool BehindOf(std::string_view text, Behind& out) {
  for (const BehindName& entry : kBehindNames) {
    if (entry.name != text) continue;
    out = entry.behind;
    return true;
  }
  return false;
}

std::string_view NameOf(Behind behind) {
  for (const BehindName& entry : kBehindNames) {
    if (entry.behind == behind) return entry.name;
  }
  return kBehindNames[0].name;
}

// "key value" lines after the magic line; nullopt for a line without a value or a repeated key.
std::optional<std::map<std::string, std::string, std::less<>>> Fields(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  if (!std::getline(lines, line) || line != kMagic) return std::nullopt;
  std::map<std::string, std::string, std::less<>> fields;
  while (std::getline(lines, line)) {
    // Splits at the first space, so a value may contain more. An empty value passes here and is
    // refused by the field's own parser.
    const size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    if (!fields.emplace(line.substr(0, space), line.substr(space + 1)).second) return std::nullopt;
  }
  return fields;
}
}  // namespace

// Decides whether SharedSimState saves at all. A new field must be compared here as well as
// written, parsed and counted below, or a change to it alone is lost.
bool operator==(const SimState& a, const SimState& b) {
  return a.wiredPlugged == b.wiredPlugged && a.receiverPlugged == b.receiverPlugged &&
         a.mouse.block == b.mouse.block && a.mouse.battery == b.mouse.battery &&
         a.mouse.firmware == b.mouse.firmware && a.receiver.firmware == b.receiver.firmware &&
         a.receiver.behind == b.receiver.behind && a.receiver.pairing == b.receiver.pairing;
}

std::string FormatSimState(const SimState& state) {
  std::ostringstream text;
  // The battery is a uint8_t, which a stream would print as a character: 85 would come out as "U"
  // without the int. Firmware is written in decimal, 0x0105 as 261.
  text << kMagic << '\n'
       << "wired " << int{state.wiredPlugged} << '\n'
       << "receiver " << int{state.receiverPlugged} << '\n'
       << "behind " << NameOf(state.receiver.behind) << '\n'
       << "pairing " << int{state.receiver.pairing} << '\n'
       << "receiver-firmware " << state.receiver.firmware << '\n'
       << "mouse-firmware " << state.mouse.firmware << '\n'
       << "battery " << int{state.mouse.battery} << '\n'
       << "block " << HexText(state.mouse.block) << '\n';
  return text.str();
}

std::optional<SimState> ParseSimState(std::string_view text) {
  const auto fields = Fields(text);
  // Eight fields, with the eight known keys each required below, leave no room for an unknown key.
  if (!fields || fields->size() != 8) return std::nullopt;
  auto field = [&fields](std::string_view key) -> std::string_view {
    const auto it = fields->find(key);
    // A missing key gives an empty text, which the parsers below refuse. The views point into
    // fields, which outlives them.
    return it == fields->end() ? std::string_view{} : std::string_view(it->second);
  };
  SimState state;
  const bool complete = FlagOf(field("wired"), state.wiredPlugged) &&
                        FlagOf(field("receiver"), state.receiverPlugged) &&
                        BehindOf(field("behind"), state.receiver.behind) &&
                        FlagOf(field("pairing"), state.receiver.pairing) &&
                        NumberOf(field("receiver-firmware"), state.receiver.firmware) &&
                        NumberOf(field("mouse-firmware"), state.mouse.firmware) &&
                        NumberOf(field("battery"), state.mouse.battery) &&
                        field("block").size() == 2 * state.mouse.block.size() &&
                        ReadHexText(field("block"), state.mouse.block) == state.mouse.block.size();
  if (!complete) return std::nullopt;
  return state;
}

std::optional<SimState> ReadSimState(const std::filesystem::path& path) {
  const FileText file = ReadRegularFile(path, kMaxFileKiB, SymbolicLinks::kRefuse);
  if (!file.error.failed()) return ParseSimState(file.text);
  std::error_code error;
  // A regular file that could not be read counts as damaged. Where there is none, the devices
  // start from defaults without a damage report; symlink_status does not follow links, so a link
  // is not taken for a regular file.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
    return std::nullopt;
  }
  return SimState{};
}

SimState LoadSimState(const std::filesystem::path& path) {
  // Treats a damaged file like an absent one, for callers that do not need to tell them apart.
  return ReadSimState(path).value_or(SimState{});
}

DamagedState SetDamagedStateAside(const std::filesystem::path& path) {
  // For a file named "state" this tries "state.damaged", then "state.damaged-2", up to
  // "state.damaged-100".
  for (int number = 1; number <= kDamagedNames; ++number) {
    std::filesystem::path aside = path;
    aside += number == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(number);
    // A new link fails where the name is taken, where a rename would replace what is there.
    std::error_code error;
    std::filesystem::create_hard_link(path, aside, error);
    if (error == std::errc::file_exists) continue;
    // An empty keptAs with an error tells the caller that the file was not set aside.
    if (error) return {{}, {error.message()}};
    // Should the old name stay, the next save replaces it: the damaged text is kept all the same.
    std::filesystem::remove(path, error);
    return {aside, {}};
  }
  // All the names are taken, so the damaged file stays in place and the next save replaces it.
  return {{}, FileErrorOf(EEXIST)};
}

std::string DamagedStateText(std::string_view shownPath, const DamagedState& damaged) {
  std::string text =
      "the simulated devices' state in " + std::string(shownPath) + " was damaged; it ";
  text += damaged.error.failed() ? "cannot be kept aside (" + damaged.error.cause + ")"
                                 : "is kept beside it as " + damaged.keptAs.filename().string();
  return text + ", and the devices start from factory values";
}

FileError SaveSimState(const std::filesystem::path& path, const SimState& state) {
  RemoveLeftoverFiles(path);
  return WriteFileAtomically(path, FormatSimState(state));
}

SimState CaptureSimState(const SimModel& model) {
  // Each call locks the model separately, so the four values belong together only if nothing else
  // changes the model meanwhile.
  return {model.IsPlugged(Unit::WiredMouse), model.IsPlugged(Unit::Receiver), model.Mouse(),
          model.Receiver()};
}

void ApplySimState(SimModel& model, const SimState& state) {
  // The state is set before the units are plugged, so a unit that appears already has its loaded
  // settings. A unit whose presence does not change keeps its generation and its open handles.
  model.SetMouse(state.mouse);
  model.SetReceiver(state.receiver);
  model.Plug(Unit::WiredMouse, state.wiredPlugged);
  model.Plug(Unit::Receiver, state.receiverPlugged);
}

}  // namespace k5w::sim
