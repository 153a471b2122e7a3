#pragma once

#include <regex>
#include <string>
#include <vector>

#include "sim_types.h"
#include "transfer_trace.h"

namespace k5w::test {

using Lines = std::vector<std::string>;

inline const std::regex& ResultLinePattern() {
  static const std::regex pattern(R"(^ *\d+ ms  \S+ +result +(.*)$)");
  return pattern;
}

inline bool IsResultLine(const std::string& line) {
  return std::regex_match(line, ResultLinePattern());
}

// The transfer lines of a trace: all but the commands' results.
inline Lines TransferLines(const Lines& trace) {
  Lines transfers;
  for (const std::string& line : trace) {
    if (!IsResultLine(line)) transfers.push_back(line);
  }
  return transfers;
}

// The results of a trace, each as "GetMouseInfo: status 0x01, done".
inline Lines ResultTexts(const Lines& trace) {
  Lines results;
  for (const std::string& line : trace) {
    std::smatch match;
    if (std::regex_match(line, match, ResultLinePattern())) results.push_back(match[1].str());
  }
  return results;
}

inline TraceDirection DirectionOf(sim::TransferOp op) {
  switch (op) {
    case sim::TransferOp::SetFeature:
      return TraceDirection::kWrite;
    case sim::TransferOp::GetFeature:
      return TraceDirection::kRead;
    case sim::TransferOp::Read:
      break;
  }
  return TraceDirection::kInput;
}

// The simulator's own record of the transfers, written as trace lines with the times relative
// to start.
inline Lines SimulatorRecord(const std::vector<sim::TransferRecord>& log, Millis start = {}) {
  Lines lines;
  for (const sim::TransferRecord& record : log) {
    const char* device = record.unit == sim::Unit::WiredMouse ? "wired" : "receiver";
    if (record.op == sim::TransferOp::Read && record.error != hid_error::kOk) {
      lines.push_back(InputEndLine(record.time - start, device));
    } else {
      lines.push_back(TransferLine(record.time - start, device, DirectionOf(record.op),
                                   record.bytes, record.error));
    }
  }
  return lines;
}

}  // namespace k5w::test
