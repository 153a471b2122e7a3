/*
 * Carries out the profile command on named sets of settings kept in a folder on the computer.
 * Execute looks its first argument up in a table, checks how many follow, and hands them with a
 * ProfileStore to the function in the matching row; those functions index their arguments untested
 * and rely on that check. List and Save read the mouse, Apply writes to it through
 * WriteSavedSettings, and the others work on the store alone. Saved blocks are parsed into a
 * SettingsRecord before they are compared, shown or applied.
 */
#include "profile_command.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "active_profile.h"
#include "backup_file.h"
#include "device_session.h"
#include "output_format.h"
#include "profile_store.h"
#include "quoted_text.h"
#include "saved_settings_write.h"
#include "settings_update.h"

namespace k5w::cli {

namespace {
using Arguments = std::span<const std::string>;

int Refused(CommandContext& context, const InputError& error) {
  return Fail(context, error.text, kExitBadInput);
}

// What the mouse holds now, to mark the profiles equal to it; nullopt without a mouse to read.
std::optional<SettingsRecord> HeldSettings() {
  DeviceSession session;
  ConfigBlock block{};
  // A returned error tests true, so || stops at the first failure and ReadBlock runs only on a
  // session that opened.
  if (session.Open() || session.ReadBlock(block)) return std::nullopt;
  SettingsRecord held;
  ParseBlock(block, held);
  return held;
}

// Has three answers: true when no group differs, false when one does, and nullopt when there is
// nothing to compare, for want of a mouse or of a readable profile.
std::optional<bool> IsHeld(const ProfileEntry& entry, const std::optional<SettingsRecord>& held) {
  const ConfigBlock* block = std::get_if<ConfigBlock>(&entry.block);
  if (!held || block == nullptr) return std::nullopt;
  SettingsRecord saved;
  ParseBlock(*block, saved);
  return DifferingGroups(saved, *held).empty();
}

// An unknown comparison leaves the mark blank just as a difference does; only the JSON form keeps
// them apart, as null and false.
void PrintEntry(CommandContext& context, const ProfileEntry& entry, std::optional<bool> held) {
  context.out << (held.value_or(false) ? "* " : "  ") << Escaped(entry.name);
  if (const InputError* fault = ErrorOf(entry.block)) {
    context.out << " (cannot be read: " << Escaped(fault->text) << ")";
  }
  context.out << '\n';
}

JsonValue EntryJson(const ProfileEntry& entry, std::optional<bool> held) {
  const InputError* fault = ErrorOf(entry.block);
  return {{"name", entry.name},
          {"held", held ? JsonValue(*held) : JsonValue()},
          {"fault", fault != nullptr ? JsonValue(fault->text) : JsonValue()}};
}

// A profile that cannot be read is listed with its fault; the mark needs a mouse to compare with,
// and a list without one is still a list.
int List(CommandContext& context, const ProfileStore& store, Arguments) {
  const Parsed<std::vector<ProfileEntry>> entries = store.List();
  if (const InputError* error = ErrorOf(entries)) return Refused(context, *error);
  // Read once before the loop, so that every entry is compared with the same state and the mouse
  // is not asked again for each profile.
  const std::optional<SettingsRecord> held = HeldSettings();
  JsonValue profiles = JsonValue::array();
  for (const ProfileEntry& entry : std::get<std::vector<ProfileEntry>>(entries)) {
    if (context.json) {
      profiles.push_back(EntryJson(entry, IsHeld(entry, held)));
    } else {
      PrintEntry(context, entry, IsHeld(entry, held));
    }
  }
  // The JSON form waits for the whole list to make one object, while text lines go out inside the
  // loop. With no profiles, JSON still gives an empty array and text prints nothing.
  if (context.json) PrintJsonLine(context.out, {{"profiles", std::move(profiles)}});
  return kExitOk;
}

int Save(CommandContext& context, const ProfileStore& store, Arguments arguments) {
  const std::string& name = arguments[0];
  // A name that cannot be saved is refused before the mouse is read.
  if (std::optional<InputError> error = store.CheckName(name)) return Refused(context, *error);
  DeviceSession session;
  MouseStatus status;
  // ReadStatus runs only if Open succeeded, and its error lands in the same variable, so the
  // message is that of the step that failed.
  if (DeviceError error = session.Open(); error || (error = session.ReadStatus(status))) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  if (std::optional<InputError> error = store.Save(name, FormatBackup(status))) {
    return Refused(context, *error);
  }
  if (context.json) {
    PrintJsonLine(context.out, {{"saved", name}});
  } else {
    context.out << "Saved the mouse's settings as profile " << Quoted(name) << ".\n";
  }
  return kExitOk;
}

// The window and the tray learn from the record which profile the mouse was given last. The
// mouse holds the profile whether or not the record could be kept, so a record that failed is
// told and the apply still ends well.
void RecordActive(CommandContext& context, const std::string& name) {
  const std::optional<std::filesystem::path> path = ActiveProfilePath();
  if (!path) return;
  if (std::optional<InputError> error = RecordActiveProfile(*path, name)) {
    PrintError(context, error->text);
  }
}

int Apply(CommandContext& context, const ProfileStore& store, Arguments arguments) {
  // Loading comes first, so a profile that cannot be read is refused before a session with the
  // mouse is opened.
  const Parsed<ConfigBlock> block = store.Load(arguments[0]);
  if (const InputError* error = ErrorOf(block)) return Refused(context, *error);
  SettingsRecord saved;
  ParseBlock(std::get<ConfigBlock>(block), saved);
  const int code =
      WriteSavedSettings(context, saved, SavedGroups::kDiffering, "applied", arguments[0]);
  // kExitOk also comes back when the mouse held these settings already and nothing was written, so
  // the profile is recorded then too; any other code leaves the record as it was.
  if (code == kExitOk) RecordActive(context, arguments[0]);
  return code;
}

// The profile alone, without the mouse: values that depend on the connection show as without one.
int Show(CommandContext& context, const ProfileStore& store, Arguments arguments) {
  const Parsed<ConfigBlock> block = store.Load(arguments[0]);
  if (const InputError* error = ErrorOf(block)) return Refused(context, *error);
  SettingsRecord saved;
  ParseBlock(std::get<ConfigBlock>(block), saved);
  if (context.json) {
    // Only the settings member is passed on, under the profile's name; at() throws if that member
    // is absent.
    const JsonValue shown = SettingsJson(saved, Connection::NoDevice);
    PrintJsonLine(context.out, {{"profile", arguments[0]}, {"settings", shown.at("settings")}});
  } else {
    PrintSettings(context.out, saved, Connection::NoDevice);
  }
  return kExitOk;
}

int Rename(CommandContext& context, const ProfileStore& store, Arguments arguments) {
  if (std::optional<InputError> error = store.Rename(arguments[0], arguments[1])) {
    return Refused(context, *error);
  }
  if (context.json) {
    PrintJsonLine(context.out, {{"renamed", arguments[0]}, {"to", arguments[1]}});
  } else {
    context.out << "Renamed profile " << Quoted(arguments[0]) << " to " << Quoted(arguments[1])
                << ".\n";
  }
  return kExitOk;
}

int Delete(CommandContext& context, const ProfileStore& store, Arguments arguments) {
  if (std::optional<InputError> error = store.Delete(arguments[0])) {
    return Refused(context, *error);
  }
  if (context.json) {
    PrintJsonLine(context.out, {{"deleted", arguments[0]}});
  } else {
    context.out << "Deleted profile " << Quoted(arguments[0]) << ".\n";
  }
  return kExitOk;
}

// A row of the dispatch table. The words in arguments and the number in count must agree, since
// one is shown to the user and the other is enforced.
struct Subcommand {
  std::string_view name;
  std::string_view arguments;  // for the usage line
  // Counts what follows the subcommand's name: rename has 2, which makes 3 for the whole command,
  // the limit MaxArguments sets.
  size_t count;
  int (*run)(CommandContext& context, const ProfileStore& store, Arguments arguments);
};

constexpr Subcommand kSubcommands[] = {
    {"list", "", 0, List},      {"save", " NAME", 1, Save},        {"apply", " NAME", 1, Apply},
    {"show", " NAME", 1, Show}, {"rename", " OLD NEW", 2, Rename}, {"delete", " NAME", 1, Delete},
};

// "usage: k5wctl profile list | save NAME | ..."
std::string Usage() {
  std::string usage = "usage: k5wctl profile ";
  for (const Subcommand& subcommand : kSubcommands) {
    // The first row is known by its address, so the loop must take rows by reference; a copy would
    // never match, and the list would begin with a bar.
    if (&subcommand != std::begin(kSubcommands)) usage += " | ";
    usage.append(subcommand.name).append(subcommand.arguments);
  }
  return usage;
}
}  // namespace

int ProfileCommand::Execute(CommandContext& context, std::span<const std::string> arguments) {
  const auto found = std::ranges::find(kSubcommands, arguments[0], &Subcommand::name);
  if (found == std::end(kSubcommands)) {
    return Fail(context, "profile: no subcommand " + Quoted(arguments[0]) + "; " + Usage(),
                kExitBadInput);
  }
  // For "rename a b" the size is 3, and 3 - 1 matches the count of 2; "list x" gives 1 against 0
  // and gets the usage line of list alone.
  if (arguments.size() - 1 != found->count) {
    return Fail(context,
                "usage: k5wctl profile " + std::string(found->name) + std::string(found->arguments),
                kExitBadInput);
  }
  const std::optional<std::filesystem::path> folder = ProfileFolder();
  if (!folder) {
    return Fail(context, "no folder for profiles: the environment names no configuration folder",
                kExitBadInput);
  }
  // Dropping the subcommand's name makes arguments[0] the first operand for the function called.
  // The temporary store lives until that call returns.
  return found->run(context, ProfileStore(*folder), arguments.subspan(1));
}

}  // namespace k5w::cli
