#include "restore_command.h"

#include "backup_file.h"
#include "file_read.h"
#include "output_format.h"
#include "quoted_text.h"
#include "saved_settings_write.h"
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

}  // namespace

// The whole file is checked before the mouse is even looked for; then all three groups are
// written from the saved block as WriteSavedSettings does.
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
  return WriteSavedSettings(context, saved, SavedGroups::kAll, "restored", path);
}

}  // namespace k5w::cli
