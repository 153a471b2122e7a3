/*
 * Turns a mouse's status into the JSON text of a backup, and such text back into a configuration
 * block. Writing is a single step. Reading is a chain of checks that stops at the first failure
 * and returns it as an InputError: JSON syntax, format and version, member names and kinds, the
 * hex text, and last the setting values decoded from the block. The caller therefore gets either a
 * block that passed the whole chain or one reason why not.
 */
#include "backup_file.h"

#include <algorithm>

#include "block_hex.h"
#include "json_parser.h"
#include "json_writer.h"
#include "output_format.h"
#include "setting_table.h"
#include "status_text.h"
#include "version.h"

namespace k5w::cli {

namespace {
// Members a backup may carry besides format, version and block; they only inform.
constexpr std::string_view kInformative[] = {"softwareVersion", "connection", "mouseFirmware",
                                             "receiverFirmware"};
constexpr std::string_view kRequired[] = {"format", "version", "block"};

bool IsKnownMember(std::string_view name) {
  return std::ranges::find(kRequired, name) != std::end(kRequired) ||
         std::ranges::find(kInformative, name) != std::end(kInformative);
}

// Null passes for an informative member because FormatBackup writes null when there is no receiver
// version. The required members are only recognized by name here; their presence and kind are
// checked by CheckFormatAndVersion and ReadBackup.
std::optional<InputError> CheckMembers(const JsonValue::Object& object) {
  for (const auto& [name, value] : object) {
    if (!IsKnownMember(name)) return InputError{"unknown member \"" + name + "\""};
    const bool informative = std::ranges::find(kInformative, name) != std::end(kInformative);
    if (informative && !value.IsNull() && value.AsString() == nullptr) {
      return InputError{"member \"" + name + "\" is neither text nor null"};
    }
  }
  return std::nullopt;
}

std::optional<InputError> CheckFormatAndVersion(const JsonValue& document) {
  const JsonValue* format = document.Find("format");
  if (format == nullptr || format->AsString() == nullptr || *format->AsString() != kBackupFormat) {
    return InputError{"not a k5wctl backup (its \"format\" is not \"" + std::string(kBackupFormat) +
                      "\")"};
  }
  const JsonValue* version = document.Find("version");
  if (version == nullptr || version->AsNumber() == nullptr) {
    return InputError{"the backup has no version number"};
  }
  // Tested for equality, so older versions are refused as well as newer ones.
  if (*version->AsNumber() != kBackupVersion) {
    return InputError{"backup version " + WriteJson(*version) +
                      " is not one k5wctl reads (it reads " + std::to_string(kBackupVersion) + ")"};
  }
  return std::nullopt;
}

// Decodes the block into a record and names all bad settings in one message, so the user need not
// find them one run at a time.
std::optional<InputError> CheckValues(const ConfigBlock& block) {
  SettingsRecord record;
  ParseBlock(block, record);
  const std::vector<const Setting*> bad = SettingsOutOfRange(record);
  if (bad.empty()) return std::nullopt;
  std::string names;
  for (const Setting* setting : bad) {
    // The separator goes before each name but the first: two bad settings a and b read "a (allowed
    // ...), b (allowed ...)".
    names += (names.empty() ? "" : ", ") + setting->name + " (allowed " + setting->allowed + ")";
  }
  return InputError{"the block holds values outside the allowed ones: " + names};
}
}  // namespace

// ReadBackup refuses names that are in neither kRequired nor kInformative, so a member added here
// must be added to one of those lists too, or k5wctl could not read its own backups.
std::string FormatBackup(const MouseStatus& status) {
  const JsonValue document = JsonValue::Object{
      {"format", std::string(kBackupFormat)},
      {"version", kBackupVersion},
      {"softwareVersion", kSoftwareVersion},
      {"connection", ConnectionText(status.connection)},
      {"mouseFirmware", VersionText(status.mouseFirmware)},
      {"receiverFirmware",
       status.receiverFirmware ? JsonValue(VersionText(*status.receiverFirmware)) : JsonValue()},
      {"block", BlockToHex(status.block)},
  };
  return WriteJson(document, JsonLayout::kIndented) + "\n";
}

Parsed<ConfigBlock> ReadBackup(std::string_view text) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) return InputError{"not JSON: " + parsed.error};
  const JsonValue::Object* object = parsed.value->AsObject();
  if (object == nullptr) return InputError{"not a k5wctl backup (no JSON object)"};
  // Comes before the member check, so that some other JSON file is reported as not being a backup,
  // not by its first unknown member.
  if (std::optional<InputError> error = CheckFormatAndVersion(*parsed.value)) return *error;
  if (std::optional<InputError> error = CheckMembers(*object)) return *error;
  const JsonValue* hex = parsed.value->Find("block");
  if (hex == nullptr || hex->AsString() == nullptr) return InputError{"the backup has no block"};
  Parsed<ConfigBlock> block = BlockFromHex(*hex->AsString());
  // The error is passed on as it is. This test must stay ahead of std::get below, which throws
  // when the result holds an error.
  if (ErrorOf(block) != nullptr) return block;
  if (std::optional<InputError> error = CheckValues(std::get<ConfigBlock>(block))) return *error;
  return block;
}

}  // namespace k5w::cli
