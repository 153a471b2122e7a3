#include "tracing_backend.h"

#include <algorithm>
#include <optional>

#include "commands.h"
#include "device_ids.h"
#include "device_name.h"
#include "forwarding_device.h"
#include "hid_report_descriptor.h"
#include "listener.h"

namespace k5w {

// Every open handle of a node receives each input report the node sends: on hidraw the
// listener's handle and the raw mouse reader's share their node. The trace takes the reports
// of a node from one handle only, the first that reads and is still open, so none shows twice.
class NodeReaders {
 public:
  bool Traces(const std::string& path, const HidDevice* device) {
    std::lock_guard lock(mutex_);
    const auto [it, claimed] = tracer_.try_emplace(path, device);
    return claimed || it->second == device;
  }
  void Release(const std::string& path, const HidDevice* device) {
    std::lock_guard lock(mutex_);
    const auto it = tracer_.find(path);
    if (it != tracer_.end() && it->second == device) tracer_.erase(it);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, const HidDevice*> tracer_;
};

namespace {
class TracingDevice final : public ForwardingDevice {
 public:
  TracingDevice(std::unique_ptr<HidDevice> inner, std::string path, std::string name,
                std::shared_ptr<TransferTrace> trace, std::shared_ptr<NodeReaders> readers)
      : ForwardingDevice(std::move(inner)),
        path_(std::move(path)),
        name_(std::move(name)),
        trace_(std::move(trace)),
        readers_(std::move(readers)) {}
  ~TracingDevice() override { readers_->Release(path_, this); }
  TracingDevice(const TracingDevice&) = delete;
  TracingDevice& operator=(const TracingDevice&) = delete;

  HidError SetFeature(std::span<const uint8_t> report) override {
    const HidError error = ForwardingDevice::SetFeature(report);
    trace_->Transfer(name_, TraceDirection::kWrite, report, error);
    return error;
  }
  HidError GetFeature(std::span<uint8_t> report) override {
    const HidError error = ForwardingDevice::GetFeature(report);
    trace_->Transfer(name_, TraceDirection::kRead, report, error);
    return error;
  }
  // Only event reports count, told by their report ID as the listener tells them: the motion
  // reports of a plain mouse collection that shares the node are the user's mouse movements,
  // not device traffic.
  int Read(std::span<uint8_t> buffer) override {
    const int length = ForwardingDevice::Read(buffer);
    if (!readers_->Traces(path_, this)) return length;
    if (length < 0) {
      trace_->InputEnded(name_);
    } else if (IsEventReport(buffer.first(static_cast<size_t>(length)))) {
      trace_->Transfer(name_, TraceDirection::kInput, buffer.first(length), hid_error::kOk);
    }
    return length;
  }

 private:
  bool IsEventReport(std::span<const uint8_t> report) {
    if (report.size() != kInputReportSize) return false;
    if (!eventReportIds_) {
      eventReportIds_ = InputReportIds(ReportDescriptor(), kEventUsagePage, kEventUsage);
    }
    return std::ranges::find(*eventReportIds_, report[0]) != eventReportIds_->end();
  }

  std::optional<std::vector<uint8_t>> eventReportIds_;  // learnt at the first input report
  std::string path_;
  std::string name_;
  std::shared_ptr<TransferTrace> trace_;
  std::shared_ptr<NodeReaders> readers_;
};
}  // namespace

TracingBackend::TracingBackend(HidBackend& inner, TransferTrace::LineSink sink)
    : inner_(inner),
      trace_(std::make_shared<TransferTrace>(std::move(sink))),
      readers_(std::make_shared<NodeReaders>()) {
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
  return std::make_unique<TracingDevice>(std::move(device), path, std::move(name), trace_,
                                         readers_);
}

InstalledBackend::InstalledBackend(HidBackend& backend, TransferTrace::LineSink traceSink) {
  if (!traceSink) {
    SetHidBackend(backend);
    return;
  }
  SetHidBackend(traced_.emplace(backend, std::move(traceSink)));
}

}  // namespace k5w
