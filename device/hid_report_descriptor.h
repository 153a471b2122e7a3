#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace k5w {

// The report IDs of the input reports that the top-level application collection with this usage
// declares in a HID report descriptor, in the order they first appear. Empty when the descriptor
// has no such collection, declares its input reports without an ID, or is malformed (an item
// cut short, a report ID of 0, unbalanced collections, a pop without a push).
std::vector<uint8_t> InputReportIds(std::span<const uint8_t> descriptor, uint16_t usagePage,
                                    uint16_t usage);

// The length of the buffer Windows moves the collection's feature reports in (HIDP_CAPS'
// FeatureReportByteLength): its longest feature report in bytes, plus one for the report ID,
// counted even where the collection has no IDs. 0 when the collection declares no feature
// report or the descriptor is malformed.
size_t FeatureReportByteLength(std::span<const uint8_t> descriptor, uint16_t usagePage,
                               uint16_t usage);

}  // namespace k5w
