#include "saved_settings_write.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "device_session.h"
#include "output_format.h"
#include "settings_update.h"
#include "status_text.h"

namespace k5w::cli {

namespace {
std::vector<const Setting*> AllSettings() {
  std::vector<const Setting*> settings;
  for (const Setting& setting : Settings()) settings.push_back(&setting);
  return settings;
}

// What the mouse holds now, read only where it is needed: on the cable to check the rate, and
// for the groups that differ. Through the receiver, restore writes without reading first.
DeviceError ReadHeld(DeviceSession& session, SavedGroups which,
                     std::optional<SettingsRecord>& held) {
  if (session.connection() != Connection::Wired && which == SavedGroups::kAll) return {};
  ConfigBlock block{};
  if (DeviceError error = session.ReadBlock(block)) return error;
  held.emplace();
  ParseBlock(block, *held);
  return {};
}

std::vector<SettingGroup> GroupsToWrite(SavedGroups which, const SettingsRecord& saved,
                                        const std::optional<SettingsRecord>& held) {
  if (which == SavedGroups::kAll) return {std::begin(kAllGroups), std::end(kAllGroups)};
  return DifferingGroups(saved, *held);
}

int ReportNothingWritten(CommandContext& context, std::string_view key, const std::string& source,
                         Connection connection) {
  if (context.json) {
    PrintJsonLine(context.out, {{key, source},
                                {"connection", ConnectionText(connection)},
                                {"written", JsonValue::array()},
                                {"notTaken", JsonValue::array()}});
  } else {
    context.out << "The mouse holds these settings already; nothing written.\n";
  }
  return kExitOk;
}
}  // namespace

int WriteSavedSettings(CommandContext& context, const SettingsRecord& saved, SavedGroups which,
                       std::string_view key, const std::string& source) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  // No other program writes between the read of what the mouse holds, these writes and their
  // read-back.
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return Fail(context, error.message, kExitDeviceFailure);
  std::optional<SettingsRecord> held;
  if (DeviceError error = ReadHeld(session, which, held)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  // On the cable the mouse keeps the rate it runs at through the receiver; the saved rate may
  // replace it there only if the cable runs it too, as with set.
  if (session.connection() == Connection::Wired) {
    if (std::optional<InputError> error = CheckConnection(saved, *held, Connection::Wired)) {
      return Fail(context, error->text, kExitBadInput);
    }
  }
  const std::vector<SettingGroup> groups = GroupsToWrite(which, saved, held);
  if (groups.empty()) return ReportNothingWritten(context, key, source, session.connection());
  if (DeviceError error = WriteGroups(session, saved, groups)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  context.wrote = true;
  if (!context.json) context.out << "Written: " << GroupList(groups) << ".\n";
  const ReadBack readBack = ReadBackSettings(session, saved, AllSettings());
  if (readBack.error) return Fail(context, readBack.error.message, kExitDeviceFailure);
  if (context.json) {
    JsonValue notTaken = JsonValue::array();
    for (const Setting* setting : readBack.notTaken) notTaken.push_back(setting->name);
    PrintJsonLine(context.out, {{key, source},
                                {"connection", ConnectionText(session.connection())},
                                {"written", GroupsJson(groups)},
                                {"notTaken", std::move(notTaken)}});
  }
  return ReportNotTaken(context, readBack, saved);
}

}  // namespace k5w::cli
