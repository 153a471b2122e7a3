#include "active_profile.h"

#include "file_read.h"
#include "private_file.h"
#include "profile_name.h"

namespace k5w {

namespace {
// A name and a line end; the bound only keeps a stray large file out of memory.
constexpr size_t kMaxRecordKiB = 1;
}  // namespace

std::optional<InputError> RecordActiveProfile(const std::filesystem::path& path,
                                              std::string_view name) {
  const Parsed<std::string> file = ProfileFileName(name);
  if (const InputError* error = ErrorOf(file)) return *error;
  if (std::optional<InputError> error = WritePrivateFile(path, std::string(name) + "\n")) {
    return InputError{"cannot record the active profile: " + error->text};
  }
  return std::nullopt;
}

std::optional<std::string> ReadActiveProfile(const std::filesystem::path& path) {
  const FileText file = ReadRegularFile(path, kMaxRecordKiB, SymbolicLinks::kRefuse);
  if (file.error.failed() || !file.text.ends_with('\n')) return std::nullopt;
  std::string name = file.text.substr(0, file.text.size() - 1);
  // A name holds no line end, so a record of two lines is no record.
  if (ErrorOf(ProfileFileName(name)) != nullptr) return std::nullopt;
  return name;
}

}  // namespace k5w
