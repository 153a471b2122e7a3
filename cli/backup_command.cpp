#include "backup_command.h"

#include <filesystem>
#include <fstream>

#include "backup_file.h"
#include "device_session.h"
#include "utf8_path.h"

namespace k5w::cli {

namespace {
// Writes a temporary file beside path and renames it over path, so that a backup already there
// is replaced whole or not at all.
bool WriteFileAtomically(const std::string& name, const std::string& text) {
  const std::filesystem::path path = Utf8Path(name);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  std::error_code error;
  if (file) {
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
  }
  std::filesystem::remove(temporary, error);
  return false;
}
}  // namespace

int BackupCommand::Execute(CommandContext& context, std::span<const std::string> arguments) {
  const std::string& path = arguments[0];
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  MouseStatus status;
  if (DeviceError error = session.ReadStatus(status)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  if (!WriteFileAtomically(path, FormatBackup(status))) {
    return Fail(context, "cannot write " + path, kExitBadInput);
  }
  context.out << "Saved the configuration to " << path << ".\n";
  return kExitOk;
}

}  // namespace k5w::cli
