#include "listener.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "clock.h"
#include "connection.h"
#include "device_ids.h"

namespace k5w {

struct ListenerSession {
  std::unique_ptr<HidDevice> device;
  bool retired = false;  // guarded by g_listenerMutex
};

namespace {
// Pause after each report, so a chatty device cannot flood the user-interface thread.
constexpr Millis kReportPause{10};

using ReportCallback = uint8_t (*)(uint8_t flag, const DeviceEvent& event);

// Guards the current session, every session's retired flag and the hand-over, so that at most
// one thread acts on reports at any time.
std::mutex g_listenerMutex;
// The input interface the current listener reads, or null. Each listener thread owns its
// session and is the only one that reads or closes its device; StartListener retires it.
std::shared_ptr<ListenerSession> g_listenerDevice;
ReportCallback g_reportCallback = nullptr;
std::function<void(const DeviceEvent&)> g_sink;
std::atomic<int> g_threadCount{0};

std::unique_ptr<HidDevice> OpenEventInterface(uint16_t productId) {
  HidBackend& backend = GetHidBackend();
  for (const HidInterfaceInfo& info : backend.Enumerate(kVendorId, productId)) {
    if (info.usagePage != kEventUsagePage || info.usage != kEventUsage) continue;
    HidError error = hid_error::kOk;
    return backend.Open(info.path, error);
  }
  return nullptr;
}

void RetireCurrentLocked() {
  if (g_listenerDevice) g_listenerDevice->retired = true;
  g_listenerDevice.reset();
}

bool Retired(const std::shared_ptr<ListenerSession>& session) {
  std::lock_guard lock(g_listenerMutex);
  return session->retired;
}

// Hands one report on unless this session was retired meanwhile; false ends the thread.
bool Deliver(const std::shared_ptr<ListenerSession>& session, const DeviceEvent& event) {
  std::lock_guard lock(g_listenerMutex);
  if (session->retired) return false;
  g_reportCallback(1, event);
  return true;
}

void ListenerThread(std::shared_ptr<ListenerSession> session) {
  std::array<uint8_t, kInputReportSize> report{};
  int length = 0;
  while ((length = session->device->Read(report)) >= 0) {
    // The event collection may share its node with the plain mouse collection, whose shorter
    // motion reports arrive here too; only full-length reports are events.
    if (length != static_cast<int>(kInputReportSize)) {
      if (Retired(session)) break;
      continue;
    }
    DeviceEvent event;
    std::copy(report.begin() + 1, report.end(), event.bytes.begin());
    if (!Deliver(session, event)) break;
    GetClock().Sleep(kReportPause);
  }
  {
    std::lock_guard lock(g_listenerMutex);
    if (g_listenerDevice == session) g_listenerDevice.reset();
  }
  session.reset();  // closes the device before the thread counts as ended
  --g_threadCount;
}
}  // namespace

uint8_t StartListener() {
  {
    std::lock_guard lock(g_listenerMutex);
    g_reportCallback = OnListenerReport;
  }
  if (ConnectionState == Connection::NoDevice) return kListenerStarted;
  const uint16_t productId =
      ConnectionState == Connection::Wired ? kWiredProductId : kReceiverProductId;
  auto session = std::make_shared<ListenerSession>();
  session->device = OpenEventInterface(productId);
  std::lock_guard lock(g_listenerMutex);
  RetireCurrentLocked();
  if (!session->device) return kListenerOpenFailed;
  g_listenerDevice = session;
  g_listenerActive = 1;
  try {
    ++g_threadCount;
    std::thread(ListenerThread, session).detach();
  } catch (const std::system_error&) {
    --g_threadCount;
    g_listenerDevice.reset();
    g_listenerActive = 0;
    return kListenerThreadFailed;
  }
  return kListenerStarted;
}

uint8_t OnListenerReport(uint8_t flag, const DeviceEvent& event) {
  if (g_listenerActive != 0 && flag != 0 && g_sink) g_sink(event);
  return 1;
}

void SetListenerEventSink(std::function<void(const DeviceEvent&)> sink) {
  std::lock_guard lock(g_listenerMutex);
  g_sink = std::move(sink);
}

int ListenerThreadCount() {
  return g_threadCount;
}

void RetireListener() {
  std::lock_guard lock(g_listenerMutex);
  RetireCurrentLocked();
}

}  // namespace k5w
