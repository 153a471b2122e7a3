#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace k5w {

// Windows' HID class driver moves a collection's feature reports only in buffers of the
// collection's FeatureReportByteLength, the length of its longest feature report: the command
// collection declares the 64-byte request and the 1041-byte block, so a request goes in 1041
// bytes. The buffer holds the report (its ID first), then zeros; a reply is read back from its
// front. A report as long as the collection's, or longer, goes as it is.
std::vector<uint8_t> FeatureReportBuffer(std::span<const uint8_t> report,
                                         size_t featureReportLength);

}  // namespace k5w
