#include "listener.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "clock.h"
#include "connection.h"
#include "device_ids.h"
#include "hid_report_descriptor.h"
#include "reading_threads.h"

namespace k5w {

struct ListenerSession {
  std::unique_ptr<HidDevice> device;
  // The event collection's report IDs: other collections on the same node (the plain mouse's
  // motion reports, 8 bytes long on a 4K mouse) send reports of other IDs.
  std::vector<uint8_t> eventReportIds;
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
// Never destroyed: a listener that still reads when the program ends must not be waited for.
ReadingThreads& g_threads = *new ReadingThreads;

// Opens the event collection of the device and learns its report IDs; a device whose
// descriptor names none cannot be listened to.
bool OpenEventInterface(uint16_t productId, ListenerSession& session) {
  HidBackend& backend = GetHidBackend();
  for (const HidInterfaceInfo& info : backend.Enumerate(kVendorId, productId)) {
    if (info.usagePage != kEventUsagePage || info.usage != kEventUsage) continue;
    HidError error = hid_error::kOk;
    std::unique_ptr<HidDevice> device = backend.Open(info.path, error);
    if (!device) return false;
    session.eventReportIds =
        InputReportIds(device->ReportDescriptor(), kEventUsagePage, kEventUsage);
    if (session.eventReportIds.empty()) return false;
    session.device = std::move(device);
    return true;
  }
  return false;
}

// Reads are cut to the buffer's size, which an event report fills.
bool IsEventReport(const ListenerSession& session, std::span<const uint8_t> report, int length) {
  return length == static_cast<int>(report.size()) &&
         std::ranges::find(session.eventReportIds, report[0]) != session.eventReportIds.end();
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
    if (!IsEventReport(*session, report, length)) {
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
  const bool opened = OpenEventInterface(productId, *session);
  std::lock_guard lock(g_listenerMutex);
  RetireCurrentLocked();
  if (!opened) return kListenerOpenFailed;
  g_listenerDevice = session;
  g_listenerActive = 1;
  ++g_threadCount;
  // The thread takes the only copy it holds, so that its device is closed before it counts as
  // ended, not when the thread's function is destroyed after that.
  if (!g_threads.Start([session]() mutable { ListenerThread(std::move(session)); })) {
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

void StopListener() {
  RetireListener();
  g_threads.JoinAll();
}

}  // namespace k5w
