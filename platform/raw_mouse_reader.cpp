/*
 * Reads mouse reports on background threads that share one RawMouseReaderState with the reader.
 * Start opens the mouse collection and gives the session to ReadLoop, which passes reports to the
 * callback through Deliver until a read fails or the session is stopped. Stop only marks and
 * detaches the session, so its thread may run on for a while; the destructor stops, then joins.
 */
#include "raw_mouse_reader.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "device_ids.h"
#include "interface_name.h"

namespace k5w {

struct RawMouseReaderState {
  // One opening of the mouse collection, read by one thread.
  struct Session {
    std::unique_ptr<HidDevice> device;
    std::string name;
    bool stopped = false;  // guarded by mutex
  };

  std::mutex mutex;
  std::condition_variable threadEnded;
  RawMouseReader::InputCallback callback;
  std::shared_ptr<Session> current;  // the session not yet stopped, if any
  // Can exceed one: a stopped thread counts until ReadLoop ends, even if Start has launched
  // another meanwhile.
  int threads = 0;
};

namespace {
using Session = RawMouseReaderState::Session;

// Mouse input reports are a few bytes long; a longer one is cut to this size.
constexpr size_t kMaxMouseReport = 64;

std::optional<HidInterfaceInfo> FindMouseCollection(HidBackend& backend) {
  for (const HidInterfaceInfo& info : backend.Enumerate(kVendorId, kReceiverProductId)) {
    if (info.usagePage == kMouseUsagePage && info.usage == kMouseUsage) return info;
  }
  return std::nullopt;
}

// Hands one report on unless the session was stopped meanwhile; false ends the thread.
bool Stopped(RawMouseReaderState& shared, const Session& session) {
  std::lock_guard lock(shared.mutex);
  return session.stopped;
}

// The callback runs with the mutex held, so Stop waits for a call in progress and none follows for
// that session. A callback that called Stop or Running would lock the same mutex twice.
bool Deliver(RawMouseReaderState& shared, const Session& session, RawMouseInput input) {
  std::lock_guard lock(shared.mutex);
  if (session.stopped) return false;
  shared.callback(input);
  return true;
}

void ReadLoop(std::shared_ptr<RawMouseReaderState> shared, std::shared_ptr<Session> session) {
  std::array<uint8_t, kMaxMouseReport> buffer{};
  for (;;) {
    const int length = session->device->Read(buffer);
    if (length < 0) break;
    // An empty read carries no report but gives an idle thread its chance to notice Stop.
    if (length == 0) {
      if (Stopped(*shared, *session)) break;
      continue;
    }
    RawMouseInput input{session->name, {buffer.begin(), buffer.begin() + length}};
    if (!Deliver(*shared, *session, std::move(input))) break;
  }
  // Closed before the count drops, so once WaitUntilStopped returns true the devices are closed
  // too.
  session->device.reset();
  std::lock_guard lock(shared->mutex);
  // After Stop and another Start, current is a newer session, which this ending thread must leave
  // in place.
  if (shared->current == session) shared->current.reset();
  --shared->threads;
  shared->threadEnded.notify_all();
}
}  // namespace

RawMouseReader::RawMouseReader(HidBackend& backend, InputCallback callback)
    : backend_(backend), shared_(std::make_shared<RawMouseReaderState>()) {
  shared_->callback = std::move(callback);
}

RawMouseReader::~RawMouseReader() {
  Stop();
  threads_.JoinAll();
}

RawMouseReader::StartResult RawMouseReader::Start() {
  if (Running()) return StartResult::Started;
  const std::optional<HidInterfaceInfo> info = FindMouseCollection(backend_);
  if (!info) return StartResult::NoReceiver;
  HidError error = hid_error::kOk;
  auto session = std::make_shared<Session>();
  session->device = backend_.Open(info->path, error);
  if (!session->device) {
    return error == hid_error::kAccessDenied ? StartResult::NoAccess : StartResult::Failed;
  }
  session->name = InterfaceNameOf(info->path);

  // Held until current and threads are set: a thread whose first read fails waits for this mutex
  // in ReadLoop, so it cannot take the count to -1 or leave its dead session as current.
  std::lock_guard lock(shared_->mutex);
  if (!threads_.Start([shared = shared_, session] { ReadLoop(shared, session); })) {
    return StartResult::Failed;
  }
  shared_->current = std::move(session);
  ++shared_->threads;
  return StartResult::Started;
}

void RawMouseReader::Stop() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->current) shared_->current->stopped = true;
  shared_->current.reset();
}

bool RawMouseReader::Running() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->current != nullptr;
}

bool RawMouseReader::WaitUntilStopped(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->threadEnded.wait_for(lock, limit, [this] { return shared_->threads == 0; });
}

}  // namespace k5w
