#include "backup_command.h"

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "backup_file.h"
#include "device_session.h"
#include "output_format.h"
#include "quoted_text.h"
#include "utf8_path.h"

namespace k5w::cli {

namespace {
std::string CannotWrite(const std::string& path, const FileError& error) {
  return "cannot write " + Escaped(path) + ": " + error.cause;
}
}  // namespace

// A file that cannot be written is found before the device is read; the file is then replaced
// whole, or left as it was. FILE "-" writes the backup to standard output.
int BackupCommand::Execute(CommandContext& context, std::span<const std::string> arguments) {
  const std::string& path = arguments[0];
  const bool toOutput = path == kStandardStream;
  if (!toOutput) {
    if (FileError error = CheckWritable(Utf8Path(path)); error.failed()) {
      return Fail(context, CannotWrite(path, error), kExitBadInput);
    }
  }
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  MouseStatus status;
  if (DeviceError error = session.ReadStatus(status)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  const std::string backup = FormatBackup(status);
  // Whether standard output took it, k5wctl's runner finds.
  if (toOutput) {
    context.out << backup;
    return kExitOk;
  }
  if (FileError error = WriteFileAtomically(Utf8Path(path), backup); error.failed()) {
    return Fail(context, CannotWrite(path, error), kExitBadInput);
  }
  if (context.json) {
    PrintJsonLine(context.out, {{"saved", path}});
  } else {
    context.out << "Saved the configuration to " << Escaped(path) << ".\n";
  }
  return kExitOk;
}

}  // namespace k5w::cli
