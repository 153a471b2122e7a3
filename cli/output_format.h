#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "connection.h"
#include "device_session.h"
#include "json_value.h"
#include "listener.h"
#include "settings_record.h"

namespace k5w::cli {

// Rows of cells printed in columns aligned across the whole table, two blanks apart; a heading
// stands on a line of its own and the rows under it are indented.
class TextTable {
 public:
  void AddHeading(std::string heading);
  void AddRow(std::vector<std::string> cells);
  void Print(std::ostream& out) const;

 private:
  struct Line {
    bool heading;
    bool indented;
    std::vector<std::string> cells;
  };
  std::vector<Line> lines_;
  bool underHeading_ = false;
};

// One compact JSON object on a line of its own, flushed, so that readers of a pipe get it whole.
void PrintJsonLine(std::ostream& out, const JsonValue& value);

// The info area: connection, software and firmware versions, battery.
void PrintStatus(std::ostream& out, const MouseStatus& status);
JsonValue StatusJson(const MouseStatus& status);

// Every setting under the pages' names, grouped by page, with the name set takes.
void PrintSettings(std::ostream& out, const SettingsRecord& record, Connection connection);
JsonValue SettingsJson(const SettingsRecord& record, Connection connection);

// ["sensor", "general"]: the groups written.
JsonValue GroupsJson(std::span<const SettingGroup> groups);

// An unsolicited report from the mouse or the receiver.
std::string EventText(const DeviceEvent& event, Connection connection);
JsonValue EventJson(const DeviceEvent& event, Connection connection);

}  // namespace k5w::cli
