#include "hid_report_descriptor.h"

#include <algorithm>
#include <optional>

namespace k5w {

namespace {
// An item's prefix byte: tag in bits 4-7, type in bits 2-3, data size code in bits 0-1.
// Long items, the one use of the reserved type, carry nothing the parser needs.
enum class ItemType : uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

namespace main_tag {
constexpr uint8_t kInput = 0x8;
constexpr uint8_t kCollection = 0xA;
constexpr uint8_t kFeature = 0xB;
constexpr uint8_t kEndCollection = 0xC;
}  // namespace main_tag
namespace global_tag {
constexpr uint8_t kUsagePage = 0x0;
constexpr uint8_t kReportSize = 0x7;
constexpr uint8_t kReportId = 0x8;
constexpr uint8_t kReportCount = 0x9;
constexpr uint8_t kPush = 0xA;
constexpr uint8_t kPop = 0xB;
}  // namespace global_tag
namespace local_tag {
constexpr uint8_t kUsage = 0x0;
}  // namespace local_tag

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr uint32_t kApplicationCollection = 0x01;
// A four-byte usage carries its usage page in the upper half.
constexpr uint8_t kExtendedUsageSize = 4;
constexpr uint32_t kBitsPerByte = 8;

struct Item {
  uint8_t tag;
  ItemType type;
  uint32_t data;
  uint8_t size;   // of the data
  size_t length;  // of the whole item
};

struct GlobalState {
  uint16_t usagePage = 0;
  uint8_t reportId = 0;
  uint32_t reportSize = 0;  // bits of one field
  uint32_t reportCount = 0;
};

// The bits a report of the collection carries after its ID.
struct ReportBits {
  uint8_t id;
  uint64_t bits;
};

class Parser {
 public:
  Parser(uint16_t usagePage, uint16_t usage)
      : wanted_(static_cast<uint32_t>(usagePage) << 16 | usage) {}

  // False when the descriptor is malformed.
  bool Take(const Item& item) {
    switch (item.type) {
      case ItemType::Main:
        return Main(item);
      case ItemType::Global:
        return Global(item);
      case ItemType::Local:
        if (item.tag == local_tag::kUsage) {
          usages_.push_back(item.size == kExtendedUsageSize
                                ? item.data
                                : static_cast<uint32_t>(globals_.usagePage) << 16 | item.data);
        }
        return true;
      case ItemType::Reserved:
        return true;
    }
    return true;
  }

  bool Balanced() const { return depth_ == 0; }
  std::vector<uint8_t> Ids() && {
    return inputWithoutId_ ? std::vector<uint8_t>{} : std::move(ids_);
  }
  size_t LongestFeatureReport() const {
    uint64_t bits = 0;
    for (const ReportBits& report : features_) bits = std::max(bits, report.bits);
    return features_.empty() ? 0
                             : static_cast<size_t>((bits + kBitsPerByte - 1) / kBitsPerByte) + 1;
  }

 private:
  bool Main(const Item& item) {
    bool ok = true;
    if (item.tag == main_tag::kCollection) {
      if (depth_ == 0) {
        inWanted_ =
            item.data == kApplicationCollection && !usages_.empty() && usages_.front() == wanted_;
      }
      ++depth_;
    } else if (item.tag == main_tag::kEndCollection) {
      ok = depth_ > 0;
      if (ok) --depth_;
      if (depth_ == 0) inWanted_ = false;
    } else if (item.tag == main_tag::kInput && inWanted_) {
      inputWithoutId_ = inputWithoutId_ || globals_.reportId == 0;
      if (std::ranges::find(ids_, globals_.reportId) == ids_.end()) {
        ids_.push_back(globals_.reportId);
      }
    } else if (item.tag == main_tag::kFeature && inWanted_) {
      AddFeatureBits();
    }
    // Local items hold for the next main item only.
    usages_.clear();
    return ok;
  }

  bool Global(const Item& item) {
    switch (item.tag) {
      case global_tag::kUsagePage:
        globals_.usagePage = static_cast<uint16_t>(item.data);
        return true;
      case global_tag::kReportSize:
        globals_.reportSize = item.data;
        return true;
      case global_tag::kReportCount:
        globals_.reportCount = item.data;
        return true;
      case global_tag::kReportId:
        globals_.reportId = static_cast<uint8_t>(item.data);
        return item.data != 0 && item.data <= UINT8_MAX;
      case global_tag::kPush:
        pushed_.push_back(globals_);
        return true;
      case global_tag::kPop:
        if (pushed_.empty()) return false;
        globals_ = pushed_.back();
        pushed_.pop_back();
        return true;
      default:
        return true;
    }
  }

  void AddFeatureBits() {
    const uint64_t bits = static_cast<uint64_t>(globals_.reportSize) * globals_.reportCount;
    const auto known = std::ranges::find(features_, globals_.reportId, &ReportBits::id);
    if (known != features_.end()) {
      known->bits += bits;
    } else {
      features_.push_back({globals_.reportId, bits});
    }
  }

  uint32_t wanted_;
  GlobalState globals_;
  std::vector<GlobalState> pushed_;
  std::vector<uint32_t> usages_;
  int depth_ = 0;
  bool inWanted_ = false;
  std::vector<uint8_t> ids_;
  bool inputWithoutId_ = false;
  std::vector<ReportBits> features_;
};

// The item at the start of bytes; nothing when it is cut short. A long item's data is not read.
std::optional<Item> NextItem(std::span<const uint8_t> bytes) {
  const uint8_t prefix = bytes[0];
  if (prefix == kLongItemPrefix) {
    // The prefix, the data size, the long item's tag, then the data.
    if (bytes.size() < 2 || bytes.size() < 3u + bytes[1]) return std::nullopt;
    return Item{0, ItemType::Reserved, 0, 0, 3u + bytes[1]};
  }
  const uint8_t sizeCode = prefix & 0x3;
  const uint8_t size = sizeCode == 3 ? 4 : sizeCode;
  if (bytes.size() < 1u + size) return std::nullopt;
  uint32_t data = 0;
  for (uint8_t i = 0; i < size; ++i) data |= static_cast<uint32_t>(bytes[1 + i]) << (8 * i);
  return Item{static_cast<uint8_t>(prefix >> 4), static_cast<ItemType>(prefix >> 2 & 0x3), data,
              size, 1u + size};
}

// The parser after the whole descriptor; nothing when it is malformed.
std::optional<Parser> Parsed(std::span<const uint8_t> descriptor, uint16_t usagePage,
                             uint16_t usage) {
  Parser parser(usagePage, usage);
  while (!descriptor.empty()) {
    const std::optional<Item> item = NextItem(descriptor);
    if (!item || !parser.Take(*item)) return std::nullopt;
    descriptor = descriptor.subspan(item->length);
  }
  if (!parser.Balanced()) return std::nullopt;
  return parser;
}
}  // namespace

std::vector<uint8_t> InputReportIds(std::span<const uint8_t> descriptor, uint16_t usagePage,
                                    uint16_t usage) {
  std::optional<Parser> parser = Parsed(descriptor, usagePage, usage);
  return parser ? std::move(*parser).Ids() : std::vector<uint8_t>{};
}

size_t FeatureReportByteLength(std::span<const uint8_t> descriptor, uint16_t usagePage,
                               uint16_t usage) {
  const std::optional<Parser> parser = Parsed(descriptor, usagePage, usage);
  return parser ? parser->LongestFeatureReport() : 0;
}

}  // namespace k5w
