// A device that answers anything: every transfer may fail with any error code, and every reply
// and input report holds fuzzed bytes. The transport, the commands, k5wctl's device session
// with its status texts, and the handling of input reports must take it without a crash or a
// hang; the sanitizers watch every byte they touch.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "clock.h"
#include "commands.h"
#include "connection.h"
#include "device_globals.h"
#include "device_ids.h"
#include "device_session.h"
#include "hid_backend.h"
#include "listener.h"
#include "output_format.h"
#include "transport.h"

using namespace k5w;

namespace {

// Holds errors that the transport retries and two that it does not, kGenFailure and
// kDeviceNotConnected, so both paths are reached. kOk has to stay first: PickError falls back to
// it when the input runs out.
constexpr HidError kErrors[] = {hid_error::kOk,
                                hid_error::kNotReady,
                                hid_error::kCrc,
                                hid_error::kWriteFault,
                                hid_error::kGenFailure,
                                hid_error::kInvalidParameter,
                                hid_error::kFunctionFailed,
                                hid_error::kDeviceNotConnected};

// Draws the outcome of each feature transfer from the fuzz input it shares with the backend. It
// holds only a reference, so the provider must outlive every device opened.
class FuzzedDevice final : public HidDevice {
 public:
  explicit FuzzedDevice(FuzzedDataProvider& input) : input_(input) {}
  HidError SetFeature(std::span<const uint8_t>) override { return PickError(); }
  HidError GetFeature(std::span<uint8_t> report) override {
    if (const HidError error = PickError(); error != hid_error::kOk) return error;
    const auto bytes = input_.ConsumeBytes<uint8_t>(report.size() - 1);
    // ConsumeBytes returns fewer bytes once the input runs short, so the rest of the reply is
    // zeroed first. Byte 0, the report ID, stays as the caller set it.
    std::ranges::fill(report.subspan(1), 0);
    std::ranges::copy(bytes, report.begin() + 1);
    return hid_error::kOk;
  }
  int Read(std::span<uint8_t>) override { return -1; }
  std::vector<uint8_t> ReportDescriptor() override { return {}; }
  CrossProcessLock* Lock() override { return nullptr; }

 private:
  HidError PickError() {
    // Mostly success, so that the exchanges get deep.
    if (input_.ConsumeIntegralInRange<int>(0, 3) != 0) return hid_error::kOk;
    // On an exhausted input the provider returns the lowest value of a range, so the draw above
    // gives 0 and this picks entry 0. Transfers then succeed with zeroed replies.
    return input_.PickValueInArray(kErrors);
  }
  FuzzedDataProvider& input_;
};

class FuzzedBackend final : public HidBackend {
 public:
  explicit FuzzedBackend(FuzzedDataProvider& input) : input_(input) {}
  std::vector<HidInterfaceInfo> Enumerate(uint16_t, uint16_t productId) override {
    if (!input_.ConsumeBool()) return {};
    // The IDs and usages are the ones OpenDevice filters for, so the listed interface is not
    // skipped and its Open is reached.
    return {{"fuzz", kVendorId, productId, kCommandUsagePage, kCommandUsage}};
  }
  std::unique_ptr<HidDevice> Open(const std::string&, HidError& error) override {
    error = hid_error::kOk;
    return std::make_unique<FuzzedDevice>(input_);
  }

 private:
  FuzzedDataProvider& input_;
};

// Results are ignored on purpose: any status is acceptable here, and only a crash, a hang or a
// sanitizer report counts as a failure.
void RunCommands() {
  InfoReply info{};
  uint8_t battery = 0;
  PairData pairData{};
  CheckLink();
  GetDongleInfo(info);
  GetMouseInfo(info, 150);
  GetBatteryLevel(300, battery);
  ReadConfigBlock(110);
  WriteSensorSettings(g_settings, 500);
  WriteGeneralSettings(g_settings, 500);
  WriteButtonMap(g_settings, 500);
  FactoryReset(800);
  PairDongle();
  PairDefault();
  GetPairData(pairData);
}

void ShowEvents(FuzzedDataProvider& input) {
  // An event takes 7 bytes and the connection draw one more if any is left. Each pass consumes at
  // least 7, so the loop ends.
  while (input.remaining_bytes() >= 7) {
    DeviceEvent event;
    const auto bytes = input.ConsumeBytes<uint8_t>(7);
    std::ranges::copy(bytes, event.bytes.begin());
    cli::EventText(event, input.ConsumeBool() ? Connection::Wired : Connection::Wireless);
    cli::EventJson(event, Connection::Wireless);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so that the clock handed to SetClock is still there after this call returns.
  static VirtualClock clock;
  SetClock(clock);
  FuzzedDataProvider input(data, size);
  FuzzedBackend backend(input);
  SetHidBackend(backend);
  ResetDeviceGlobals();
  SetDefaultSettings(g_settings);

  cli::DeviceSession session;
  if (!session.Open()) {
    MouseStatus status;
    session.ReadStatus(status);
    session.Write(SettingGroup::kButtons, g_settings);
  }
  // OpenDevice closes whatever interface the session left open, so the commands start on a new
  // device object, still fed from the same input.
  if (OpenDevice(kVendorId, kReceiverProductId)) RunCommands();
  ShowEvents(input);
  // An open device refers to `input`, which ends with this call, so it must not be left for the
  // next run.
  ResetDeviceGlobals();
  return 0;
}
