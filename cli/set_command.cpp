#include "set_command.h"

#include <algorithm>

#include "device_session.h"
#include "setting_table.h"
#include "settings_update.h"

namespace k5w::cli {

namespace {
void PrintAssignments(std::ostream& out, std::span<const Assignment> assignments) {
  for (const Assignment& assignment : assignments) {
    out << assignment.setting->name << " = " << assignment.value;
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
  PrintAssignments(context.out, assignments);

  const std::vector<SettingGroup> groups = ChangedGroups(held, wanted, assignments);
  if (groups.empty()) {
    context.out << "The mouse holds these values already; nothing written.\n";
    return kExitOk;
  }
  if (DeviceError error = WriteGroups(session, wanted, groups)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  context.out << "Written: " << GroupList(groups) << ".\n";

  const ReadBack readBack = ReadBackSettings(session, wanted, SettingsOf(assignments));
  if (readBack.error) return Fail(context, readBack.error.message, kExitDeviceFailure);
  for (const std::string& line : readBack.notTaken) {
    PrintError(context, "the mouse did not take " + line);
  }
  return readBack.notTaken.empty() ? kExitOk : kExitDeviceFailure;
}

}  // namespace k5w::cli
