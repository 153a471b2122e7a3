/*
 * Turns a mouse's status into backup text, and such text back into a configuration block. Reading
 * goes through stages, each relying on the one before: JSON syntax, a top-level object, format and
 * version, member names, the hex text of the block and last the setting values decoded from it.
 * The first stage that fails ends the reading with its own error, so a caller gets either a fully
 * checked block or one message. Writing checks nothing and puts out the block as the status holds
 * it.
 */
#include "backup_file.h"

#include <algorithm>

#include "block_hex.h"
#include "json_parser.h"
#include "json_writer.h"
#include "quoted_text.h"
#include "setting_table.h"
#include "software_version.h"
#include "status_text.h"

namespace k5w {

namespace {
// Members a backup may carry besides format, version and block; they only inform.
constexpr std::string_view kInformative[] = {"softwareVersion", "connection", "mouseFirmware",
                                             "receiverFirmware"};
constexpr std::string_view kRequired[] = {"format", "version", "block"};

bool IsKnownMember(std::string_view name) {
  return std::ranges::find(kRequired, name) != std::end(kRequired) ||
         std::ranges::find(kInformative, name) != std::end(kInformative);
}

// Refuses a member of any other name, so a misspelt one is reported instead of ignored. Types are
// checked here for the informative members alone; those of the required ones are checked where
// their values are read.
std::optional<InputError> CheckMembers(const JsonValue& document) {
  for (const auto& [name, value] : document.items()) {
    if (!IsKnownMember(name)) return InputError{"unknown member " + Quoted(name)};
    const bool informative = std::ranges::find(kInformative, name) != std::end(kInformative);
    if (informative && !value.is_null() && !value.is_string()) {
      return InputError{"member \"" + name + "\" is neither text nor null"};
    }
  }
  return std::nullopt;
}

std::optional<InputError> CheckFormatAndVersion(const JsonValue& document) {
  const auto format = document.find("format");
  if (format == document.end() || *format != kBackupFormat) {
    return InputError{"not a k5wctl backup (its \"format\" is not \"" + std::string(kBackupFormat) +
                      "\")"};
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number()) {
    return InputError{"the backup has no version number"};
  }
  // Compared as a double so that a fraction is not cut off: 1.5 is refused, where a conversion to
  // int would make it 1 and let it pass. A version written 1.0 is accepted.
  if (version->get<double>() != kBackupVersion) {
    return InputError{"backup version " + WriteJson(*version) +
                      " is not one k5wctl reads (it reads " + std::to_string(kBackupVersion) + ")"};
  }
  return std::nullopt;
}

// Names each value outside the allowed ones once, with what the block holds.
std::optional<InputError> CheckValues(const ConfigBlock& block) {
  SettingsRecord record;
  ParseBlock(block, record);
  // All offending settings are gathered into one message, joined by commas, instead of stopping at
  // the first.
  const std::vector<const Setting*> bad = SettingsOutOfRange(record);
  if (bad.empty()) return std::nullopt;
  std::string found;
  for (const Setting* setting : bad) {
    found += (found.empty() ? "" : ", ") + setting->name + " " + setting->stored(record) +
             " (allowed " + setting->allowed + ")";
  }
  return InputError{"the block holds values outside the allowed ones: " + found};
}
}  // namespace

// The receiver's version is written as null when the status has none, which CheckMembers accepts
// on reading.
std::string FormatBackup(const MouseStatus& status) {
  const JsonValue document = {
      {"format", kBackupFormat},
      {"version", kBackupVersion},
      {"softwareVersion", SoftwareVersionText()},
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
  const JsonValue& document = *parsed.value;
  if (!document.is_object()) return InputError{"not a k5wctl backup (no JSON object)"};
  // Comes before the member check: a file of another format or version may well have other
  // members, and should be refused for what it is, not for an unknown name.
  if (std::optional<InputError> error = CheckFormatAndVersion(document)) return *error;
  if (std::optional<InputError> error = CheckMembers(document)) return *error;
  const auto hex = document.find("block");
  if (hex == document.end() || !hex->is_string()) return InputError{"the backup has no block"};
  Parsed<ConfigBlock> block = BlockFromHex(hex->get_ref<const std::string&>());
  if (ErrorOf(block) != nullptr) return block;
  // The block certainly holds a value here, since its error was returned just above; std::get
  // would throw otherwise.
  if (std::optional<InputError> error = CheckValues(std::get<ConfigBlock>(block))) return *error;
  return block;
}

}  // namespace k5w
