// k5wctl's command line: any arguments get either a parsed assignment or a message, never a
// crash; what parses applies to a record and the values set read back as allowed values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "global_options.h"
#include "setting_table.h"

using namespace k5w;
using namespace k5w::cli;

namespace {
// Arguments are separated by newlines in the input.
std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      arguments.emplace_back();
    } else {
      arguments.back().push_back(static_cast<char>(data[i]));
    }
  }
  return arguments;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> arguments = Arguments(data, size);
  ParseGlobalOptions(arguments);
  const auto parsed = ParseAssignments(arguments);
  const auto* assignments = std::get_if<std::vector<Assignment>>(&parsed);
  if (assignments == nullptr) {
    if (ErrorOf(parsed)->text.empty()) __builtin_trap();
    return 0;
  }
  CheckConnection(*assignments, Connection::Wired);
  SettingsRecord record;
  SetDefaultSettings(record);
  ApplyAssignments(*assignments, record);
  for (const Assignment& assignment : *assignments) {
    const auto value = assignment.setting->value(record);
    if (!value && assignment.setting->shown) __builtin_trap();
  }
  return 0;
}
