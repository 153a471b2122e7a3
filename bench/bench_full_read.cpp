// Times a full read of the simulated mouse on the real clock, on its cable and through the
// receiver, and prints each time divided by the sum of the pauses the protocol mandates for it.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "clock.h"
#include "commands.h"
#include "device_ids.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "transport.h"

namespace {

using namespace k5w;

// Settle times of the wired refresh: identity 150, battery 300, block 110.
constexpr double kWiredMandatedMs = 150 + 300 + 110;
// The wireless refresh: four link checks of 300, dongle info 150, identity 350, battery 350,
// block 400.
constexpr double kWirelessMandatedMs = 4 * 300 + 150 + 350 + 350 + 400;

bool WiredRead() {
  InfoReply info{};
  uint8_t battery = 0;
  return OpenDevice(kVendorId, kWiredProductId) && GetMouseInfo(info, 150) == kStatusSuccess &&
         GetBatteryLevel(300, battery) == kStatusSuccess && ReadConfigBlock(110) == kStatusSuccess;
}

bool WirelessRead() {
  InfoReply info{};
  uint8_t battery = 0;
  return OpenDevice(kVendorId, kReceiverProductId) && CheckLink() == kStatusSuccess &&
         GetDongleInfo(info) == kStatusSuccess && CheckLink() == kStatusSuccess &&
         GetMouseInfo(info, 350) == kStatusSuccess && CheckLink() == kStatusSuccess &&
         GetBatteryLevel(350, battery) == kStatusSuccess && CheckLink() == kStatusSuccess &&
         ReadConfigBlock(400) == kStatusSuccess;
}

bool Measure(const char* name, const std::function<bool()>& read, double mandatedMs) {
  constexpr int kRuns = 5;
  double worst = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!read()) {
      std::printf("%s: the read failed\n", name);
      return false;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (took.count() > worst) worst = took.count();
  }
  std::printf("%-9s mandated %6.0f ms  worst of %d %8.1f ms  ratio %.4f\n", name, mandatedMs, kRuns,
              worst, worst / mandatedMs);
  return true;
}

}  // namespace

int main() {
  RealClock clock;
  SetClock(clock);
  auto model = std::make_shared<sim::SimModel>(clock);
  sim::SimBackend backend(model);
  SetHidBackend(backend);
  model->Plug(sim::Unit::WiredMouse, true);
  model->Plug(sim::Unit::Receiver, true);
  const bool ok = Measure("wired", WiredRead, kWiredMandatedMs) &&
                  Measure("wireless", WirelessRead, kWirelessMandatedMs);
  g_deviceHandle.reset();
  return ok ? 0 : 1;
}
