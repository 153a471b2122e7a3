#include "set_command.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "device_session.h"
#include "output_format.h"
#include "quoted_text.h"
#include "setting_table.h"
#include "settings_update.h"
#include "status_text.h"

namespace k5w::cli {

namespace {
void PrintAssignments(std::ostream& out, std::span<const Assignment> assignments) {
  for (const Assignment& assignment : assignments) {
    out << assignment.setting->name << " = " << Escaped(assignment.value);
    if (!assignment.note.empty()) out << " (" << assignment.note << ")";
    out << '\n';
  }
}

std::vector<const Setting*> SettingsOf(std::span<const Assignment> assignments) {
  std::vector<const Setting*> settings;
  for (const Assignment& assignment : assignments) {
    if (std::ranges::find(settings, assignment.setting) == settings.end()) {
      settings.push_back(assignment.setting);
    }
  }
  return settings;
}

// What was set, which groups were written, and what the mouse holds for each setting named:
// read back after the writes, or as read before when nothing needed writing.
JsonValue SetJson(Connection connection, std::span<const Assignment> assignments,
                  std::span<const SettingGroup> written, const SettingsRecord& held,
                  std::span<const Setting* const> notTaken) {
  JsonValue set = JsonValue::array();
  JsonValue holds = JsonValue::object();
  for (const Assignment& assignment : assignments) {
    set.push_back({{"name", assignment.setting->name},
                   {"value", assignment.value},
                   {"note", assignment.note.empty() ? JsonValue() : JsonValue(assignment.note)}});
    holds[assignment.setting->name] = FoundText(*assignment.setting, held);
  }
  JsonValue names = JsonValue::array();
  for (const Setting* setting : notTaken) names.push_back(setting->name);
  return {{"connection", ConnectionText(connection)},
          {"set", std::move(set)},
          {"written", GroupsJson(written)},
          {"holds", std::move(holds)},
          {"notTaken", std::move(names)}};
}
}  // namespace

// Every value is checked before the first write; then only the groups that changed are written,
// and the configuration is read back to see that the mouse took each value.
int SetCommand::Execute(CommandContext& context, std::span<const std::string> arguments) {
  Parsed<std::vector<Assignment>> parsed = ParseAssignments(arguments);
  if (const InputError* error = ErrorOf(parsed)) return Fail(context, error->text, kExitBadInput);
  const std::vector<Assignment>& assignments = std::get<std::vector<Assignment>>(parsed);

  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  if (std::optional<InputError> error = CheckConnection(assignments, session.connection())) {
    return Fail(context, error->text, kExitBadInput);
  }
  // From the read of the block to the read-back no other program may write: the groups written
  // here carry this copy of the block, which would undo its change.
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return Fail(context, error.message, kExitDeviceFailure);
  ConfigBlock block{};
  if (DeviceError error = session.ReadBlock(block)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  SettingsRecord held;
  ParseBlock(block, held);
  SettingsRecord wanted = held;
  ApplyAssignments(assignments, wanted);
  if (!context.json) PrintAssignments(context.out, assignments);

  const std::vector<SettingGroup> groups = ChangedGroups(held, wanted, assignments);
  if (groups.empty()) {
    if (context.json) {
      PrintJsonLine(context.out, SetJson(session.connection(), assignments, groups, held, {}));
    } else {
      context.out << "The mouse holds these values already; nothing written.\n";
    }
    return kExitOk;
  }
  if (DeviceError error = WriteGroups(session, wanted, groups)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  context.wrote = true;
  if (!context.json) context.out << "Written: " << GroupList(groups) << ".\n";

  const ReadBack readBack = ReadBackSettings(session, wanted, SettingsOf(assignments));
  if (readBack.error) return Fail(context, readBack.error.message, kExitDeviceFailure);
  if (context.json) {
    PrintJsonLine(context.out, SetJson(session.connection(), assignments, groups, readBack.held,
                                       readBack.notTaken));
  }
  return ReportNotTaken(context, readBack, wanted);
}

}  // namespace k5w::cli
