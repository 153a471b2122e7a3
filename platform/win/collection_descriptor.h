#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace k5w {

// Windows parses a device's report descriptor itself and hands out none: each top-level
// collection is a device of its own, described by its usage and its reports. This is the
// descriptor of one such collection, rebuilt from what Windows shows: an application collection
// of that usage with one input report per report ID, each as long as the collection's input
// reports (inputReportLength, report ID included). Without report IDs, its input report has none.
std::vector<uint8_t> CollectionDescriptor(uint16_t usagePage, uint16_t usage,
                                          size_t inputReportLength,
                                          std::span<const uint8_t> inputReportIds);

}  // namespace k5w
