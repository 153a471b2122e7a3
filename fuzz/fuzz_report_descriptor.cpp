// A report descriptor as a device might hand it out: the parser must take any bytes, and the
// report IDs it names must be real ones, each once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "device_ids.h"
#include "hid_report_descriptor.h"

using namespace k5w;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> descriptor(data, size);
  for (const auto& [page, usage] :
       {std::pair{kEventUsagePage, kEventUsage}, std::pair{kMouseUsagePage, kMouseUsage}}) {
    std::vector<uint8_t> ids = InputReportIds(descriptor, page, usage);
    if (std::ranges::count(ids, 0) != 0) __builtin_trap();
    std::ranges::sort(ids);
    if (std::ranges::adjacent_find(ids) != ids.end()) __builtin_trap();
  }
  return 0;
}
