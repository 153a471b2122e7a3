#include "restore_command.h"

#include <fstream>
#include <sstream>

#include "backup_file.h"
#include "device_session.h"
#include "settings_update.h"

namespace k5w::cli {

namespace {
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return text.str();
}

std::vector<const Setting*> AllSettings() {
  std::vector<const Setting*> settings;
  for (const Setting& setting : Settings()) settings.push_back(&setting);
  return settings;
}
}  // namespace

// The whole file is checked before the mouse is even looked for; then all three groups are
// written from the saved block and read back.
int RestoreCommand::Execute(CommandContext& context, std::span<const std::string> arguments) {
  const std::string& path = arguments[0];
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return Fail(context, "cannot read " + path, kExitBadInput);
  const Parsed<ConfigBlock> block = ReadBackup(*text);
  if (const InputError* error = ErrorOf(block)) {
    return Fail(context, path + ": " + error->text, kExitBadInput);
  }
  SettingsRecord saved;
  ParseBlock(std::get<ConfigBlock>(block), saved);

  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  // No other program writes between these writes and their read-back.
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return Fail(context, error.message, kExitDeviceFailure);
  if (DeviceError error = WriteGroups(session, saved, kAllGroups)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  context.out << "Written: " << GroupList(kAllGroups) << ".\n";
  const ReadBack readBack = ReadBackSettings(session, saved, AllSettings());
  if (readBack.error) return Fail(context, readBack.error.message, kExitDeviceFailure);
  for (const std::string& line : readBack.notTaken) {
    PrintError(context, "the mouse did not take " + line);
  }
  return readBack.notTaken.empty() ? kExitOk : kExitDeviceFailure;
}

}  // namespace k5w::cli
