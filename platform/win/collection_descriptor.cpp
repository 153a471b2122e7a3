#include "collection_descriptor.h"

namespace k5w {

namespace {
// Short items: the tag and type in the high bits, the size code (1, 2 bytes) in the low two.
constexpr uint8_t kUsagePage2 = 0x06;
constexpr uint8_t kUsage2 = 0x0A;
constexpr uint8_t kCollection1 = 0xA1;
constexpr uint8_t kApplication = 0x01;
constexpr uint8_t kEndCollection = 0xC0;
constexpr uint8_t kReportId1 = 0x85;
constexpr uint8_t kReportSize1 = 0x75;
constexpr uint8_t kReportCount2 = 0x96;
constexpr uint8_t kInput1 = 0x81;
constexpr uint8_t kDataVariableAbsolute = 0x02;
constexpr uint8_t kBitsPerByte = 8;
constexpr size_t kUsualSize = 64;

void AppendWord(std::vector<uint8_t>& bytes, uint8_t item, uint16_t value) {
  bytes.insert(bytes.end(), {item, static_cast<uint8_t>(value & 0xFF),
                             static_cast<uint8_t>(value >> kBitsPerByte)});
}

void AppendInput(std::vector<uint8_t>& bytes, size_t length) {
  AppendWord(bytes, kReportCount2, static_cast<uint16_t>(length));
  bytes.insert(bytes.end(), {kReportSize1, kBitsPerByte, kInput1, kDataVariableAbsolute});
}
}  // namespace

std::vector<uint8_t> CollectionDescriptor(uint16_t usagePage, uint16_t usage,
                                          size_t inputReportLength,
                                          std::span<const uint8_t> inputReportIds) {
  std::vector<uint8_t> bytes;
  // Room ahead for a few report IDs; it also keeps GCC 12 at -O3 from taking the first insert
  // into an empty vector for an overflow.
  bytes.reserve(kUsualSize);
  AppendWord(bytes, kUsagePage2, usagePage);
  AppendWord(bytes, kUsage2, usage);
  bytes.insert(bytes.end(), {kCollection1, kApplication});
  // Windows counts the report ID byte in the length even where a collection has no IDs.
  const size_t dataLength = inputReportLength > 0 ? inputReportLength - 1 : 0;
  if (dataLength > 0 && inputReportIds.empty()) AppendInput(bytes, dataLength);
  for (const uint8_t id : inputReportIds) {
    bytes.insert(bytes.end(), {kReportId1, id});
    AppendInput(bytes, dataLength);
  }
  bytes.push_back(kEndCollection);
  return bytes;
}

}  // namespace k5w
