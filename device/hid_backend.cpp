#include "hid_backend.h"

#include <atomic>

namespace k5w {

namespace {
// Stands in until a front end sets a real backend: no devices, nothing opens.
class NoHidBackend final : public HidBackend {
 public:
  std::vector<HidInterfaceInfo> Enumerate(uint16_t, uint16_t) override { return {}; }
  std::unique_ptr<HidDevice> Open(const std::string&, HidError& error) override {
    error = hid_error::kFileNotFound;
    return nullptr;
  }
};

NoHidBackend g_noBackend;
std::atomic<HidBackend*> g_backend = &g_noBackend;
}  // namespace

HidBackend& GetHidBackend() {
  return *g_backend;
}
void SetHidBackend(HidBackend& backend) {
  g_backend = &backend;
}

}  // namespace k5w
