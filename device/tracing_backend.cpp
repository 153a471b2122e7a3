#include "tracing_backend.h"

#include "commands.h"
#include "device_name.h"

namespace k5w {

namespace {
class TracingDevice final : public HidDevice {
 public:
  TracingDevice(std::unique_ptr<HidDevice> inner, std::string name,
                std::shared_ptr<TransferTrace> trace)
      : inner_(std::move(inner)), name_(std::move(name)), trace_(std::move(trace)) {}

  HidError SetFeature(std::span<const uint8_t> report) override {
    const HidError error = inner_->SetFeature(report);
    trace_->Transfer(name_, TraceDirection::kWrite, report, error);
    return error;
  }
  HidError GetFeature(std::span<uint8_t> report) override {
    const HidError error = inner_->GetFeature(report);
    trace_->Transfer(name_, TraceDirection::kRead, report, error);
    return error;
  }
  int Read(std::span<uint8_t> buffer) override {
    const int length = inner_->Read(buffer);
    if (length < 0) {
      trace_->InputEnded(name_);
    } else {
      trace_->Transfer(name_, TraceDirection::kInput, buffer.first(length), hid_error::kOk);
    }
    return length;
  }

 private:
  std::unique_ptr<HidDevice> inner_;
  std::string name_;
  std::shared_ptr<TransferTrace> trace_;
};
}  // namespace

TracingBackend::TracingBackend(HidBackend& inner, TransferTrace::LineSink sink)
    : inner_(inner), trace_(std::make_shared<TransferTrace>(std::move(sink))) {
  SetCommandResultHook([trace = trace_](uint8_t code, uint8_t param, CommandStatus status) {
    trace->Result(code, param, status);
  });
}

TracingBackend::~TracingBackend() {
  SetCommandResultHook(nullptr);
}

std::vector<HidInterfaceInfo> TracingBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidInterfaceInfo> found = inner_.Enumerate(vendorId, productId);
  std::lock_guard lock(mutex_);
  for (const HidInterfaceInfo& info : found)
    deviceByPath_[info.path] = DeviceName(info.vendorId, info.productId);
  return found;
}

std::unique_ptr<HidDevice> TracingBackend::Open(const std::string& path, HidError& error) {
  std::unique_ptr<HidDevice> device = inner_.Open(path, error);
  if (!device) return nullptr;
  std::string name;
  {
    std::lock_guard lock(mutex_);
    const auto it = deviceByPath_.find(path);
    // Our code opens only what it listed; a path from elsewhere is still traced.
    name = it == deviceByPath_.end() ? "unlisted" : it->second;
  }
  return std::make_unique<TracingDevice>(std::move(device), std::move(name), trace_);
}

}  // namespace k5w
