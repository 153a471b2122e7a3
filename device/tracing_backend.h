#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hid_backend.h"
#include "transfer_trace.h"

namespace k5w {

class NodeReaders;

// Another backend with the transfers of the devices it opens written to a trace, each under the
// name of its device ("wired", "receiver"): every feature report and every event report read.
// While it lives, every command's result goes to the same trace. The devices keep the trace
// alive, so a reading thread that outlives the backend still traces safely.
class TracingBackend final : public HidBackend {
 public:
  TracingBackend(HidBackend& inner, TransferTrace::LineSink sink);
  ~TracingBackend() override;
  TracingBackend(const TracingBackend&) = delete;
  TracingBackend& operator=(const TracingBackend&) = delete;

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override;

 private:
  HidBackend& inner_;
  std::shared_ptr<TransferTrace> trace_;
  std::shared_ptr<NodeReaders> readers_;
  std::mutex mutex_;
  std::map<std::string, std::string> deviceByPath_;  // as enumeration listed the paths
};

// Makes a backend the one every device operation goes through while it lives: the backend
// itself, or, given a sink, the backend traced to it.
class InstalledBackend {
 public:
  InstalledBackend(HidBackend& backend, TransferTrace::LineSink traceSink);
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;

 private:
  std::optional<TracingBackend> traced_;
};

}  // namespace k5w
