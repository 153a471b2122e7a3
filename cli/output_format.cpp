/*
 * Formats what the commands show: status, settings, setting groups and device events, each for
 * people or as JSON. The text forms of status and settings fill a TextTable, which collects lines
 * first and prints them once all column widths are known. Events are looked up in kEventKinds by
 * their code, and text and JSON use the same row, so they describe an event alike. Values pass
 * through shared text functions, while the JSON adds raw numbers or null where a script needs
 * them.
 */
#include "output_format.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "device_ids.h"
#include "json_writer.h"
#include "setting_table.h"
#include "software_version.h"
#include "status_text.h"
#include "version.h"

namespace k5w::cli {

namespace {
constexpr std::string_view kColumnGap = "  ";
constexpr std::string_view kIndent = "  ";

// digits is the least number of digits, filled with zeros: Hex(5, 2) gives "0x05". Larger values
// are not cut, and the buffer has room for eight digits.
std::string Hex(unsigned value, int digits) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string ReceiverText(const MouseStatus& status) {
  return status.receiverFirmware ? VersionText(*status.receiverFirmware) : "-";
}

// What each report code means, and how its argument reads.
struct EventKind {
  uint8_t code;
  const char* name;
  // All describers share this signature so that they fit the table; only the battery text uses the
  // connection.
  std::string (*describe)(const DeviceEvent& event, Connection connection);
};

std::string PollingEventText(const DeviceEvent& event, Connection) {
  // As the window: any code but 8 and 4 selects "4000Hz".
  if (event.Argument() == kPollingRate1000) return "1000Hz";
  if (event.Argument() == kPollingRate2000) return "2000Hz";
  return "4000Hz";
}

std::string IdentityEventText(const DeviceEvent& event, Connection) {
  const std::string id = Hex(event.Value(), 4);
  if (event.Value() == kWiredProductId) return "our mouse (" + id + ")";
  return "another mouse (" + id + ")";
}

std::string LinkEventText(const DeviceEvent& event, Connection) {
  const uint8_t argument = event.Argument();
  // These two codes are named as a lost link; other codes are shown as bare numbers.
  if (argument == 0xF0 || argument == 0xF1) return "lost (" + Hex(argument, 2) + ")";
  return Hex(argument, 2);
}

std::string BatteryEventText(const DeviceEvent& event, Connection connection) {
  return BatteryText(event.Argument(), connection == Connection::Wired);
}

// A row here is all that a new kind of report needs; EventText and EventJson both find it through
// KindOf.
constexpr EventKind kEventKinds[] = {
    {event_code::kPollingRate, "polling-rate", PollingEventText},
    {event_code::kIdentity, "identity", IdentityEventText},
    {event_code::kLink, "link", LinkEventText},
    {event_code::kBattery, "battery", BatteryEventText},
};

const EventKind* KindOf(const DeviceEvent& event) {
  const auto it = std::ranges::find(kEventKinds, event.Code(), &EventKind::code);
  return it == std::end(kEventKinds) ? nullptr : &*it;
}

std::string UnknownEventText(const DeviceEvent& event) {
  return "report " + Hex(event.Code(), 2) + ", argument " + Hex(event.Argument(), 2) + ", value " +
         Hex(event.Value(), 4);
}
}  // namespace

void TextTable::AddHeading(std::string heading) {
  lines_.push_back({true, false, {std::move(heading)}});
  // Stays set, so all rows after the first heading are indented, while a table without headings
  // starts at the margin.
  underHeading_ = true;
}

void TextTable::AddRow(std::vector<std::string> cells) {
  lines_.push_back({false, underHeading_, std::move(cells)});
}

void TextTable::Print(std::ostream& out) const {
  std::vector<size_t> widths;
  for (const Line& line : lines_) {
    // Headings stand outside the columns; a long one must not widen the first column.
    if (line.heading) continue;
    // Rows may differ in their number of cells; the longest decides how many columns there are.
    if (widths.size() < line.cells.size()) widths.resize(line.cells.size());
    for (size_t i = 0; i < line.cells.size(); ++i) {
      widths[i] = std::max(widths[i], line.cells[i].size());
    }
  }
  for (const Line& line : lines_) {
    std::string text = line.indented ? std::string(kIndent) : std::string();
    for (size_t i = 0; i < line.cells.size(); ++i) {
      text += line.cells[i];
      if (line.heading || i + 1 == line.cells.size()) break;
      // Pads to the widest cell of the column. With "lod" and "angle-snapping" in it, "lod" gets
      // 11 blanks and the gap 2 more, so the next column starts at offset 16 in both rows.
      text.append(widths[i] - line.cells[i].size(), ' ');
      text += kColumnGap;
    }
    // A row whose last cells are empty ends without blanks.
    out << text.substr(0, text.find_last_not_of(' ') + 1) << '\n';
  }
}

void PrintJsonLine(std::ostream& out, const JsonValue& value) {
  // endl also flushes, so a program reading from a pipe gets each object as soon as it is printed.
  out << WriteJson(value) << std::endl;
}

void PrintStatus(std::ostream& out, const MouseStatus& status) {
  const bool wired = status.connection == Connection::Wired;
  TextTable table;
  table.AddRow({"Connection:", ConnectionText(status.connection)});
  table.AddRow({"Software Version:", SoftwareVersionText()});
  table.AddRow({"Mouse Firmware Version:", VersionText(status.mouseFirmware)});
  table.AddRow({"Dongle Firmware Version:", ReceiverText(status)});
  table.AddRow({"Battery Level:", BatteryText(status.battery, wired)});
  table.Print(out);
}

// A missing receiver version is null here, where the table shows "-". "battery" is the text people
// see and "batteryLevel" the number behind it.
JsonValue StatusJson(const MouseStatus& status) {
  const bool wired = status.connection == Connection::Wired;
  return {
      {"connection", ConnectionText(status.connection)},
      {"softwareVersion", SoftwareVersionText()},
      {"mouseFirmware", VersionText(status.mouseFirmware)},
      {"receiverFirmware",
       status.receiverFirmware ? JsonValue(VersionText(*status.receiverFirmware)) : JsonValue()},
      {"battery", BatteryText(status.battery, wired)},
      {"batteryLevel", status.battery},
  };
}

void PrintSettings(std::ostream& out, const SettingsRecord& record, Connection connection) {
  TextTable table;
  std::optional<SettingPage> page;
  for (const Setting& setting : Settings()) {
    // Tested before the page, so a page with nothing to show gets no heading.
    if (!setting.shown) continue;
    // page starts empty, so the first shown setting always brings a heading. After that a heading
    // follows each change of page, which means the settings of one page must stand together in
    // Settings() or its title is printed again.
    if (page != setting.page) {
      page = setting.page;
      table.AddHeading(std::string(PageTitle(setting.page)));
    }
    table.AddRow(
        {DisplayLabel(setting, record), DisplayText(setting, record, connection), setting.name});
  }
  table.Print(out);
}

JsonValue SettingsJson(const SettingsRecord& record, Connection connection) {
  JsonValue settings = JsonValue::object();
  for (const Setting& setting : Settings()) {
    if (!setting.shown) continue;
    // A setting may have no value for this record; "value" is then null, while "text" still says
    // what is displayed.
    const std::optional<std::string> value = setting.value(record);
    settings[setting.name] = {
        {"label", DisplayLabel(setting, record)},
        {"value", value ? JsonValue(*value) : JsonValue()},
        {"text", DisplayText(setting, record, connection)},
    };
  }
  return {{"connection", ConnectionText(connection)}, {"settings", std::move(settings)}};
}

JsonValue GroupsJson(std::span<const SettingGroup> groups) {
  JsonValue names = JsonValue::array();
  for (SettingGroup group : groups) names.push_back(GroupName(group));
  return names;
}

std::string EventText(const DeviceEvent& event, Connection connection) {
  const EventKind* kind = KindOf(event);
  // Reports with an unknown code are shown with their raw numbers, not dropped.
  if (kind == nullptr) return UnknownEventText(event);
  return std::string(kind->name) + "  " + kind->describe(event, connection);
}

JsonValue EventJson(const DeviceEvent& event, Connection connection) {
  const EventKind* kind = KindOf(event);
  // Code, argument and value are given for known events too, so a script need not take the text
  // apart.
  return {
      {"event", kind ? kind->name : "unknown"},
      {"code", event.Code()},
      {"argument", event.Argument()},
      {"value", event.Value()},
      {"text", kind ? kind->describe(event, connection) : UnknownEventText(event)},
  };
}

}  // namespace k5w::cli
