#pragma once

#include <memory>

#include "hid_backend.h"
#include "sim_model.h"

namespace k5w::sim {

// The simulated devices as the tool sees them through HidBackend: each plugged unit lists a
// command, an event and a plain mouse collection, each under a path of its own whose reads bring
// that collection's reports only. Tests put other reports in with SimModel::SendInputReport.
// command, an event and a plain mouse collection, each under a path of its own. Devices that
// several programs share come with the lock that they share; without one they are this
// program's alone.
class SimBackend final : public HidBackend {
 public:
  explicit SimBackend(std::shared_ptr<SimModel> model, CrossProcessLock* sharedLock = nullptr);

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override;

 private:
  std::shared_ptr<SimModel> model_;
  CrossProcessLock* sharedLock_;
};

}  // namespace k5w::sim
