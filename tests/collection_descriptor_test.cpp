/*
 * Feeds descriptors made by CollectionDescriptor straight into InputReportIds and checks which
 * report ids come back for a given page and usage.
 */
#include "collection_descriptor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hid_report_descriptor.h"

namespace k5w {
namespace {

constexpr uint16_t kVendorPage = 0xFF02;
constexpr uint16_t kEventUsage = 1;
constexpr size_t kReportLength = 65;

// The descriptor is read by the same parser as a device's own, so what counts is what it reads.
TEST(CollectionDescriptorTest, TheParserFindsTheCollectionsInputReportIds) {
  // Two ids with a gap between them, one above 0x7F, must come back in the order they went in.
  const std::array<uint8_t, 2> ids = {0x03, 0x81};
  const std::vector<uint8_t> descriptor =
      CollectionDescriptor(kVendorPage, kEventUsage, kReportLength, ids);
  EXPECT_EQ(InputReportIds(descriptor, kVendorPage, kEventUsage),
            (std::vector<uint8_t>{0x03, 0x81}));
  // Page and usage must both match: usage 2 on the right page finds nothing, nor does usage 1 on
  // page 0xFF01.
  EXPECT_TRUE(InputReportIds(descriptor, kVendorPage, 2).empty());
  EXPECT_TRUE(InputReportIds(descriptor, 0xFF01, kEventUsage).empty());
}

TEST(CollectionDescriptorTest, ReportsWithoutIdsOrNoReportsGiveNoIds) {
  // Page and usage match here, so only the missing ids can make the result empty.
  EXPECT_TRUE(InputReportIds(CollectionDescriptor(kVendorPage, kEventUsage, kReportLength, {}),
                             kVendorPage, kEventUsage)
                  .empty());
  EXPECT_TRUE(InputReportIds(CollectionDescriptor(kVendorPage, kEventUsage, 0, {}), kVendorPage,
                             kEventUsage)
                  .empty());
}

}  // namespace
}  // namespace k5w
