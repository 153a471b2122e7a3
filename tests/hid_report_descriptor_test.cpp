/*
 * Checks two questions put to a HID report descriptor: which input report IDs the collection of a
 * given usage holds, and how long its longest feature report is. Both are tried on the simulated
 * units' descriptor first, then on small ones that Join builds from the item bytes below, with
 * rows that each turn on one rule of the format. A malformed descriptor must give the empty
 * answer, no IDs or length 0, even where a good collection comes before the defect.
 */
#include "hid_report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_ids.h"
#include "uhid_descriptor.h"

namespace k5w {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(HidReportDescriptorTest, SimulatedUnitsNameOneInputReportPerCollection) {
  const std::span<const uint8_t> descriptor = sim::kUhidReportDescriptor;
  EXPECT_EQ(InputReportIds(descriptor, kEventUsagePage, kEventUsage), Bytes{sim::kEventReportId});
  EXPECT_EQ(InputReportIds(descriptor, kMouseUsagePage, kMouseUsage), Bytes{sim::kMouseReportId});
  // Feature reports only.
  EXPECT_EQ(InputReportIds(descriptor, kCommandUsagePage, kCommandUsage), Bytes{});
}

// Items of the event collection (usage page 0xFF02, usage 1) and their neighbours.
const Bytes kEventPage = {0x06, 0x02, 0xFF};
// The low two bits of an item's first byte give the size of its data: 0x09 is followed by one
// byte, 0x06 above by two, low byte first, and 0x0B in a case below by four.
const Bytes kUsage1 = {0x09, 0x01};
// The data byte is the kind of collection: 1 is application, 0 physical and 2 logical. The cases
// below use all three.
const Bytes kApplication = {0xA1, 0x01};
const Bytes kEnd = {0xC0};
// Report size 8 and report count 7, so the next field takes seven bytes. Both are global items and
// stay in force until changed.
const Bytes kEightBits = {0x75, 0x08, 0x95, 0x07};
const Bytes kInput = {0x81, 0x02};
const Bytes kFeature = {0xB1, 0x02};
// Push saves the global items, among them page, size, count and report ID, and pop brings them
// back.
const Bytes kPush = {0xA4};
const Bytes kPop = {0xB4};
// A report ID is global too: it names the report of each field after it until another ID comes.
Bytes Id(uint8_t id) {
  return {0x85, id};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

struct DescriptorCase {
  const char* name;
  Bytes descriptor;
  Bytes ids;
};

TEST(HidReportDescriptorTest, IdsOfTheEventCollectionsInputReports) {
  // A mouse collection with report ID 1 and a physical collection inside, on another usage page,
  // so its ID must not show up in an answer about events.
  const Bytes mouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01,
                       0xA1, 0x00, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0, 0xC0};
  // IDs are expected once each, in order of appearance: the first row has inputs in 0x21, 0x22 and
  // 0x21 again and gives two. In the long item the data is 85 66, which would pass for report ID
  // 0x66 if the item were not skipped whole. In the last row the input field uses up the usage, a
  // local item, so the collection after it has none.
  const DescriptorCase cases[] = {
      {"two input reports, a feature report between them",
       Join({kEventPage, kUsage1, kApplication, kEightBits, Id(0x21), kInput, Id(0x30), kFeature,
             Id(0x22), kInput, Id(0x21), kInput, kEnd}),
       {0x21, 0x22}},
      {"after a mouse collection with an ID of its own",
       Join({mouse, kEventPage, kUsage1, kApplication, kEightBits, Id(0x05), kInput, kEnd}),
       {0x05}},
      {"an input report in a collection inside it",
       Join({kEventPage,
             kUsage1,
             kApplication,
             Id(0x07),
             kUsage1,
             {0xA1, 0x02},
             kEightBits,
             kInput,
             kEnd,
             kEnd}),
       {0x07}},
      {"usage page and usage in one four-byte usage",
       Join({{0x0B, 0x01, 0x00, 0x02, 0xFF}, kApplication, kEightBits, Id(0x09), kInput, kEnd}),
       {0x09}},
      {"a report ID pushed and popped around another",
       Join({kEventPage, kUsage1, kApplication, kEightBits, Id(0x11), kPush, Id(0x12), kFeature,
             kPop, kInput, kEnd}),
       {0x11}},
      {"a long item skipped whole",
       Join({{0xFE, 0x02, 0x10, 0x85, 0x66},
             kEventPage,
             kUsage1,
             kApplication,
             kEightBits,
             Id(0x05),
             kInput,
             kEnd}),
       {0x05}},
      {"the usage on a physical collection",
       Join({kEventPage, kUsage1, {0xA1, 0x00}, kEightBits, Id(0x05), kInput, kEnd}),
       {}},
      {"a usage of another page", Join({mouse}), {}},
      {"the usage before the collection's other item",
       Join({kEventPage, kUsage1, kEightBits, Id(0x05), kInput, kApplication, kInput, kEnd}),
       {}},
  };
  for (const DescriptorCase& c : cases) {
    EXPECT_EQ(InputReportIds(c.descriptor, kEventUsagePage, kEventUsage), c.ids) << c.name;
  }
}

TEST(HidReportDescriptorTest, MalformedDescriptorNamesNoReport) {
  const Bytes good = Join({kEventPage, kUsage1, kApplication, kEightBits, Id(0x05), kInput, kEnd});
  // The sound descriptor must be accepted first, so that the rows made from it fail for their
  // defect alone.
  ASSERT_EQ(InputReportIds(good, kEventUsagePage, kEventUsage), Bytes{0x05});
  // Without its last two bytes the input item lacks its data; without the last one the collection
  // lacks its end. The long item claims nine data bytes where one is left. The two-byte report ID
  // is 0x0105 and must be refused, not cut down to 5.
  const DescriptorCase cases[] = {
      {"cut inside an item", Bytes(good.begin(), good.end() - 2), {}},
      {"a long item longer than what is left", Join({good, {0xFE, 0x09, 0x10, 0x00}}), {}},
      {"no end of the collection", Bytes(good.begin(), good.end() - 1), {}},
      {"an end without a collection", Join({good, kEnd}), {}},
      {"report ID 0",
       Join({kEventPage, kUsage1, kApplication, kEightBits, Id(0x00), kInput, kEnd}),
       {}},
      {"report ID beyond a byte",
       Join({kEventPage, kUsage1, kApplication, kEightBits, {0x86, 0x05, 0x01}, kInput, kEnd}),
       {}},
      {"input without a report ID",
       Join({kEventPage, kUsage1, kApplication, kEightBits, kInput, kEnd}),
       {}},
      {"a pop without a push", Join({kPop, good}), {}},
      {"nothing", {}, {}},
  };
  for (const DescriptorCase& c : cases) {
    EXPECT_EQ(InputReportIds(c.descriptor, kEventUsagePage, kEventUsage), c.ids) << c.name;
  }
}

// Windows gives the longest feature report of the collection, with a byte for its ID.
TEST(HidReportDescriptorTest, FeatureReportByteLengthIsTheCollectionsLongestFeatureReport) {
  const std::span<const uint8_t> descriptor = sim::kUhidReportDescriptor;
  EXPECT_EQ(FeatureReportByteLength(descriptor, kCommandUsagePage, kCommandUsage),
            kBlockReportSize);
  EXPECT_EQ(FeatureReportByteLength(descriptor, kEventUsagePage, kEventUsage), 0u);

  // Three fields of four bits make 12 bits, which is no whole number of bytes.
  const Bytes twelveBits = {0x75, 0x04, 0x95, 0x03};
  const Bytes sixteenBits = {0x75, 0x10, 0x95, 0x01};
  // Lengths are written as the ID byte plus the data. In the first row report 0x30 has 7 and 2
  // bytes of features, 10 with its ID, and beats report 0x31 with 8. In the push and pop row the
  // seven bytes are back in force, so the result is 8 and not 3.
  const struct {
    const char* name;
    Bytes descriptor;
    size_t length;
  } cases[] = {
      {"fields of one report add up, a shorter report beside them",
       Join({kEventPage, kUsage1, kApplication, Id(0x30), kEightBits, kFeature, sixteenBits,
             kFeature, Id(0x31), kEightBits, kFeature, kEnd}),
       1 + 7 + 2},
      {"without report IDs, the ID byte still counts",
       Join({kEventPage, kUsage1, kApplication, sixteenBits, kFeature, kEnd}), 1 + 2},
      {"bits round up to a whole byte",
       Join({kEventPage, kUsage1, kApplication, Id(0x30), twelveBits, kFeature, kEnd}), 1 + 2},
      {"a size pushed and popped around another",
       Join({kEventPage, kUsage1, kApplication, Id(0x30), kEightBits, kPush, sixteenBits, kPop,
             kFeature, kEnd}),
       1 + 7},
      {"input reports do not count, nor another collection's features",
       Join({kEventPage,
             kUsage1,
             kApplication,
             Id(0x30),
             kEightBits,
             kInput,
             kEnd,
             kEventPage,
             {0x09, 0x02},
             kApplication,
             sixteenBits,
             kFeature,
             kEnd}),
       0},
      {"malformed: no end of the collection",
       Join({kEventPage, kUsage1, kApplication, kEightBits, kFeature}), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FeatureReportByteLength(c.descriptor, kEventUsagePage, kEventUsage), c.length)
        << c.name;
  }
}

}  // namespace
}  // namespace k5w
