#include "restore_command.h"

#include <nlohmann/json.hpp>

#include "backup_file.h"
#include "device_session.h"
#include "file_read.h"
#include "output_format.h"
#include "quoted_text.h"
#include "settings_update.h"
#include "utf8_path.h"

namespace k5w::cli {

namespace {
// A backup is about 2 KB; reading stops well before anything else could fill the memory.
constexpr size_t kMaxBackupKiB = 64;
constexpr size_t kKiB = 1024;

FileText ReadStream(std::istream& in) {
  FileText result;
  result.text.resize(kMaxBackupKiB * kKiB + 1);
  in.read(result.text.data(), static_cast<std::streamsize>(result.text.size()));
  result.text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) result.error = {"the stream broke off"};
  if (result.text.size() > kMaxBackupKiB * kKiB) result.error = LargerThan(kMaxBackupKiB);
  return result;
}

// FILE, a regular file, or standard input for "-".
FileText ReadBackupText(CommandContext& context, const std::string& path) {
  if (path == kStandardStream) return ReadStream(*context.in);
  return ReadRegularFile(Utf8Path(path), kMaxBackupKiB, SymbolicLinks::kFollow);
}

std::string Source(const std::string& path) {
  return path == kStandardStream ? "standard input" : Escaped(path);
}

// On the cable the mouse keeps the rate it runs at through the receiver; the saved rate may
// replace it there only if the cable runs it too, as with set. Returns kExitOk to go on, else
// the exit code after the message.
int CheckCableRate(CommandContext& context, DeviceSession& session, const SettingsRecord& saved) {
  if (session.connection() != Connection::Wired) return kExitOk;
  ConfigBlock block{};
  if (DeviceError error = session.ReadBlock(block)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  SettingsRecord held;
  ParseBlock(block, held);
  if (std::optional<InputError> error = CheckConnection(saved, held, Connection::Wired)) {
    return Fail(context, error->text, kExitBadInput);
  }
  return kExitOk;
}

std::vector<const Setting*> AllSettings() {
  std::vector<const Setting*> settings;
  for (const Setting& setting : Settings()) settings.push_back(&setting);
  return settings;
}
}  // namespace

// The whole file is checked before the mouse is even looked for, and the saved values against
// what the connection can take before anything is written; then all three groups are written
// from the saved block and read back.
int RestoreCommand::Execute(CommandContext& context, std::span<const std::string> arguments) {
  const std::string& path = arguments[0];
  const FileText file = ReadBackupText(context, path);
  if (file.error.failed()) {
    return Fail(context, "cannot read " + Source(path) + ": " + file.error.cause, kExitBadInput);
  }
  const Parsed<ConfigBlock> block = ReadBackup(file.text);
  if (const InputError* error = ErrorOf(block)) {
    return Fail(context, Source(path) + ": " + error->text, kExitBadInput);
  }
  SettingsRecord saved;
  ParseBlock(std::get<ConfigBlock>(block), saved);

  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  // No other program writes between the check of the held rate, these writes and their read-back.
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return Fail(context, error.message, kExitDeviceFailure);
  if (const int code = CheckCableRate(context, session, saved); code != kExitOk) return code;
  if (DeviceError error = WriteGroups(session, saved, kAllGroups)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  context.wrote = true;
  if (!context.json) context.out << "Written: " << GroupList(kAllGroups) << ".\n";
  const ReadBack readBack = ReadBackSettings(session, saved, AllSettings());
  if (readBack.error) return Fail(context, readBack.error.message, kExitDeviceFailure);
  if (context.json) {
    JsonValue notTaken = JsonValue::array();
    for (const Setting* setting : readBack.notTaken) notTaken.push_back(setting->name);
    PrintJsonLine(context.out, {{"restored", path},
                                {"connection", ConnectionText(session.connection())},
                                {"written", GroupsJson(kAllGroups)},
                                {"notTaken", std::move(notTaken)}});
  }
  return ReportNotTaken(context, readBack, saved);
}

}  // namespace k5w::cli
