/*
 * Presents the model's plugged units as HID interfaces and opened devices. Enumerate builds a path
 * for each unit and collection, and Open finds the device by building the same paths again and
 * comparing. An opened device remembers the unit's generation and passes it with each feature
 * transfer, so the model can refuse a handle from before a replug. Input reports come through a
 * reader queue registered with the model for as long as the device is open.
 */
#include "sim_backend.h"

#include <algorithm>
#include <array>
#include <optional>

#include "device_ids.h"
#include "uhid_descriptor.h"

namespace k5w::sim {

namespace {
struct CollectionInfo {
  Collection collection;
  uint16_t usagePage;
  uint16_t usage;
  const char* name;
};

// Listed in this order, as a composite device enumerates them.
constexpr std::array<CollectionInfo, 3> kCollections = {{
    {Collection::Mouse, kMouseUsagePage, kMouseUsage, "mouse"},
    {Collection::Command, kCommandUsagePage, kCommandUsage, "command"},
    {Collection::Event, kEventUsagePage, kEventUsage, "event"},
}};

constexpr std::array<Unit, 2> kUnits = {Unit::WiredMouse, Unit::Receiver};

uint16_t ProductId(Unit unit) {
  return unit == Unit::WiredMouse ? kWiredProductId : kReceiverProductId;
}

// Gives, for example, "sim:wired/mouse" or "sim:receiver/event". Enumerate and Open both depend on
// it, so the paths must stay distinct.
std::string PathOf(Unit unit, const CollectionInfo& info) {
  return std::string("sim:") + (unit == Unit::WiredMouse ? "wired" : "receiver") + "/" + info.name;
}

// The shared lock as one opened device holds it: closing the device lets go of what it holds,
// as closing a hidraw node drops the lock taken on it.
class DeviceHold final : public CrossProcessLock {
 public:
  explicit DeviceHold(CrossProcessLock& shared) : shared_(shared) {}
  ~DeviceHold() override {
    while (depth_ > 0) Unlock();
  }
  // A copy would carry the same depth_ and release the shared lock twice for one hold.
  DeviceHold(const DeviceHold&) = delete;
  DeviceHold& operator=(const DeviceHold&) = delete;

  // Counts successful locks alone, so the destructor gives back exactly what this device still
  // holds and leaves the holds of other devices untouched.
  bool TryLock() override {
    if (!shared_.TryLock()) return false;
    ++depth_;
    return true;
  }
  void Unlock() override {
    if (depth_ == 0) return;
    --depth_;
    shared_.Unlock();
  }
  DeviceHolder Holder() const override { return shared_.Holder(); }

 private:
  CrossProcessLock& shared_;
  int depth_ = 0;
};

class SimDevice final : public HidDevice {
 public:
  SimDevice(std::shared_ptr<SimModel> model, Unit unit, Collection collection,
            CrossProcessLock* lock)
      : model_(std::move(model)), unit_(unit), generation_(model_->Generation(unit)) {
    if (lock != nullptr) hold_.emplace(*lock);
    // The command collection gets no reader, so Read on it returns -1 at once.
    if (collection != Collection::Command) reader_ = model_->AddReader(unit, collection);
  }
  ~SimDevice() override {
    if (reader_) model_->RemoveReader(reader_);
  }

  HidError SetFeature(std::span<const uint8_t> report) override {
    return model_->SetFeature(unit_, generation_, report);
  }
  HidError GetFeature(std::span<uint8_t> report) override {
    return model_->GetFeature(unit_, generation_, report);
  }
  int Read(std::span<uint8_t> buffer) override {
    return reader_ ? model_->Read(*reader_, buffer) : -1;
  }
  std::vector<uint8_t> ReportDescriptor() override {
    // The same descriptor is returned whichever collection was opened.
    return {kUhidReportDescriptor.begin(), kUhidReportDescriptor.end()};
  }
  CrossProcessLock* Lock() override { return hold_ ? &*hold_ : nullptr; }

 private:
  // Must stay declared before generation_, whose initializer already calls through it.
  std::shared_ptr<SimModel> model_;
  Unit unit_;
  uint32_t generation_;
  // Declared after model_ and so destroyed before it: the locks are released while this device
  // still keeps the model alive.
  std::optional<DeviceHold> hold_;
  std::shared_ptr<ReaderQueue> reader_;
};
}  // namespace

SimBackend::SimBackend(std::shared_ptr<SimModel> model, CrossProcessLock* sharedLock)
    : model_(std::move(model)), sharedLock_(sharedLock) {}

std::vector<HidInterfaceInfo> SimBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidInterfaceInfo> found;
  for (Unit unit : kUnits) {
    if (!model_->IsPlugged(unit)) continue;
    // A zero vendor or product id matches anything: (0, 0) lists three entries for each plugged
    // unit, six when both are plugged.
    if (vendorId != 0 && vendorId != kVendorId) continue;
    if (productId != 0 && productId != ProductId(unit)) continue;
    for (const CollectionInfo& info : kCollections) {
      found.push_back({PathOf(unit, info), kVendorId, ProductId(unit), info.usagePage, info.usage});
    }
  }
  return found;
}

std::unique_ptr<HidDevice> SimBackend::Open(const std::string& path, HidError& error) {
  for (Unit unit : kUnits) {
    for (const CollectionInfo& info : kCollections) {
      if (path != PathOf(unit, info)) continue;
      // An unplugged unit gives kFileNotFound here, the same error as an unknown path below.
      error = model_->OpenError(unit);
      if (error != hid_error::kOk) return nullptr;
      return std::make_unique<SimDevice>(model_, unit, info.collection, sharedLock_);
    }
  }
  error = hid_error::kFileNotFound;
  return nullptr;
}

}  // namespace k5w::sim
