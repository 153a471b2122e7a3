/*
 * Simulates the exchange with two devices that share one mouse state. SetFeature computes the
 * reply at once and stores it with the time it becomes ready; GetFeature answers busy until then
 * and afterwards copies the stored reply out. Input reports take another path: Broadcast puts a
 * copy in the queue of each matching reader and wakes the threads waiting in Read. One mutex
 * guards everything, so the public methods lock it and the private helpers expect it to be held.
 * Armed faults are used up as transfers pass, and transfers are logged with their result.
 */
#include "sim_model.h"

#include <algorithm>

#include "commands.h"
#include "device_ids.h"
#include "transport.h"

namespace k5w::sim {

namespace {
namespace cmd = command_code;

// Each command is done a little before the shortest settle time the tool waits for it, so a
// device left alone never answers busy; tests lengthen a time to make it busy.
const std::map<uint8_t, Millis> kDefaultProcessingTimes = {
    {cmd::kLinkCheck, Millis{120}},           {cmd::kGetDongleInfo, Millis{60}},
    {cmd::kGetMouseInfo, Millis{60}},         {cmd::kGetBatteryLevel, Millis{60}},
    {cmd::kReadConfigBlock, Millis{90}},      {cmd::kWriteSensorSettings, Millis{80}},
    {cmd::kWriteGeneralSettings, Millis{80}}, {cmd::kWriteButtonMap, Millis{80}},
    {cmd::kFactoryReset, Millis{150}},        {cmd::kPairDongle, Millis{120}},
    {cmd::kPairDefault, Millis{120}},         {cmd::kGetPairData, Millis{120}},
};

// Report ids other than kBlockReportId are given the plain report size; GetFeature then rejects
// them because they do not match the stored reply.
size_t ReplySizeFor(uint8_t reportId) {
  return reportId == kBlockReportId ? kBlockReportSize : kReportSize;
}
}  // namespace

SimModel::SimModel(Clock& clock) : clock_(clock), processingTimes_(kDefaultProcessingTimes) {}

void SimModel::Plug(Unit unit, bool present) {
  std::lock_guard lock(mutex_);
  if (!present) {
    UnplugLocked(unit);
    return;
  }
  UnitState& state = State(unit);
  // Plugging in a unit that is already plugged changes nothing, so reloading a saved state does
  // not kill open handles.
  if (state.plugged) return;
  state.plugged = true;
  // Alive compares this number, so handles opened before the unit was unplugged stay dead. The
  // dropped reply makes GetFeature fail until a new request is sent.
  ++state.generation;
  state.reply.reset();
}

bool SimModel::IsPlugged(Unit unit) const {
  std::lock_guard lock(mutex_);
  return State(unit).plugged;
}

uint32_t SimModel::Generation(Unit unit) const {
  std::lock_guard lock(mutex_);
  return State(unit).generation;
}

void SimModel::SetBehind(Behind behind) {
  std::lock_guard lock(mutex_);
  receiver_.behind = behind;
}

MouseState SimModel::Mouse() const {
  std::lock_guard lock(mutex_);
  return mouse_;
}

void SimModel::SetMouse(const MouseState& mouse) {
  std::lock_guard lock(mutex_);
  mouse_ = mouse;
}

ReceiverState SimModel::Receiver() const {
  std::lock_guard lock(mutex_);
  return receiver_;
}

void SimModel::SetReceiver(const ReceiverState& receiver) {
  std::lock_guard lock(mutex_);
  receiver_ = receiver;
}

void SimModel::SetProcessingTime(uint8_t command, Millis time) {
  std::lock_guard lock(mutex_);
  processingTimes_[command] = time;
}

void SimModel::FailTransfer(TransferOp op, int nth, HidError error, int count) {
  std::lock_guard lock(mutex_);
  // nth counts from 1: nth = 3 stores a countdown of 2, so two transfers pass and the third fails.
  transferFaults_.push_back({op, nth - 1, error, count});
}

void SimModel::AnswerBusy(int times) {
  std::lock_guard lock(mutex_);
  busyAnswers_ = times;
}

void SimModel::UnplugAfterWrite(uint8_t command) {
  std::lock_guard lock(mutex_);
  unplugAfter_ = command;
}

void SimModel::OverrideStatus(uint8_t command, uint8_t status, int times) {
  std::lock_guard lock(mutex_);
  statusOverrides_[command] = {status, times};
}

void SimModel::FailOpen(Unit unit, HidError error) {
  std::lock_guard lock(mutex_);
  State(unit).openError = error;
}

void SimModel::ClearFaults() {
  // Processing times set by SetProcessingTime are not faults and stay as they are.
  std::lock_guard lock(mutex_);
  transferFaults_.clear();
  busyAnswers_ = 0;
  unplugAfter_.reset();
  statusOverrides_.clear();
  for (UnitState& state : units_) state.openError = hid_error::kOk;
}

void SimModel::SendEvent(Unit unit, uint8_t code, uint8_t argument, uint16_t value) {
  // The value goes low byte first: 0x0103 is sent as 0x03, 0x01.
  SendInputReport(unit, Collection::Event,
                  {kEventReportId, code, argument, static_cast<uint8_t>(value & 0xFF),
                   static_cast<uint8_t>(value >> 8), 0, 0, 0});
}

void SimModel::SendMouseMotion(Unit unit, int16_t dx, int16_t dy, uint8_t buttons) {
  SendInputReport(unit, Collection::Mouse, MouseMotionReport(dx, dy, buttons));
}

void SimModel::SendInputReport(Unit unit, Collection collection, std::vector<uint8_t> report) {
  std::lock_guard lock(mutex_);
  Broadcast(unit, collection, std::move(report));
}

void SimModel::SetReportObserver(Unit unit, ReportObserver observer) {
  std::lock_guard lock(mutex_);
  observers_[static_cast<size_t>(unit)] = std::move(observer);
}

std::vector<TransferRecord> SimModel::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void SimModel::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

size_t SimModel::OpenReaders() const {
  std::lock_guard lock(mutex_);
  return readers_.size();
}

HidError SimModel::OpenError(Unit unit) const {
  std::lock_guard lock(mutex_);
  const UnitState& state = State(unit);
  // Being unplugged comes before an armed open error. The armed error is not used up by opening;
  // it lasts until ClearFaults or another FailOpen.
  if (!state.plugged) return hid_error::kFileNotFound;
  return state.openError;
}

HidError SimModel::SetFeature(Unit unit, uint32_t generation, std::span<const uint8_t> report) {
  std::lock_guard lock(mutex_);
  // A dead handle uses up no armed fault, as TakeFault runs for live handles alone. The size is
  // tested before byte 0 is read, so an empty report is refused without being accessed.
  HidError error =
      Alive(unit, generation) ? TakeFault(TransferOp::SetFeature) : hid_error::kDeviceNotConnected;
  if (error == hid_error::kOk && (report.size() != kReportSize || report[0] != kCommandReportId)) {
    error = hid_error::kInvalidParameter;
  }
  Record(unit, TransferOp::SetFeature, report, error);
  if (error != hid_error::kOk) return error;
  const uint8_t command = report[1];
  UnitState& state = State(unit);
  // A refused request is answered as usual, but the devices keep the state they had.
  const MouseState mouseBefore = mouse_;
  const ReceiverState receiverBefore = receiver_;
  state.reply = Answer(unit, report);
  // Must come before ApplyStatusOverride, which erases an override on its last use; asked
  // afterwards, Refuses would miss it and the refused change would stay.
  if (Refuses(command)) {
    mouse_ = mouseBefore;
    receiver_ = receiverBefore;
  }
  ApplyStatusOverride(command, *state.reply);
  state.readyAt = clock_.Now() + ProcessingTime(command);
  // Comes last because UnplugLocked drops the reply that the lines above still use. The write
  // itself succeeds and its changes stay; the next transfer on this handle reports
  // kDeviceNotConnected.
  if (unplugAfter_ == command) {
    unplugAfter_.reset();
    UnplugLocked(unit);
  }
  return hid_error::kOk;
}

// The caller puts the wanted report id in byte 0, so report must not be empty. Its size must be
// exactly that of the stored reply, and without a request since plug-in there is no reply to read.
HidError SimModel::GetFeature(Unit unit, uint32_t generation, std::span<uint8_t> report) {
  std::lock_guard lock(mutex_);
  HidError error =
      Alive(unit, generation) ? TakeFault(TransferOp::GetFeature) : hid_error::kDeviceNotConnected;
  const UnitState& state = State(unit);
  if (error == hid_error::kOk &&
      (!state.reply || report.size() != ReplySizeFor(report[0]) || (*state.reply)[0] != report[0] ||
       state.reply->size() != report.size())) {
    error = hid_error::kInvalidParameter;
  }
  if (error == hid_error::kOk) {
    // Either cause is enough. Counted busy answers do not stop the clock: after AnswerBusy(2) two
    // reads are busy, and the third succeeds if the processing time has passed by then.
    if (busyAnswers_ > 0 || clock_.Now() < state.readyAt) {
      if (busyAnswers_ > 0) --busyAnswers_;
      // Byte 0 keeps the report id. The stored reply is not touched, so a later read can still
      // fetch it, even more than once.
      std::fill(report.begin() + 1, report.end(), 0);
      report[1] = kStatusBusy;
    } else {
      std::ranges::copy(*state.reply, report.begin());
    }
  }
  Record(unit, TransferOp::GetFeature, report, error);
  return error;
}

std::shared_ptr<ReaderQueue> SimModel::AddReader(Unit unit, Collection collection) {
  std::lock_guard lock(mutex_);
  auto reader = std::make_shared<ReaderQueue>();
  reader->unit = unit;
  reader->collection = collection;
  reader->generation = State(unit).generation;
  // A reader added while the unit is unplugged starts closed. Nothing opens a closed reader again;
  // after a replug a new one is needed.
  reader->closed = !State(unit).plugged;
  readers_.push_back(reader);
  return reader;
}

void SimModel::RemoveReader(const std::shared_ptr<ReaderQueue>& reader) {
  std::lock_guard lock(mutex_);
  std::erase(readers_, reader);
}

int SimModel::Read(ReaderQueue& reader, std::span<uint8_t> buffer) {
  std::unique_lock lock(mutex_);
  // Real time, not the clock's: a reader waits for another thread, not for the device's pace.
  if (!readable_.wait_for(lock, kReadWait,
                          [&] { return reader.closed || !reader.reports.empty(); })) {
    // Zero means that neither a report nor an unplug came within kReadWait, so the caller may
    // simply read again. It is not logged and uses up no fault.
    return 0;
  }
  // Closing wins over reports still queued. An armed fault leaves the report in the queue for the
  // next read.
  HidError error = reader.closed ? hid_error::kDeviceNotConnected : TakeFault(TransferOp::Read);
  if (error != hid_error::kOk) {
    Record(reader.unit, TransferOp::Read, {}, error);
    return -1;
  }
  std::vector<uint8_t> report = std::move(reader.reports.front());
  reader.reports.pop_front();
  // A buffer shorter than the report gets its first bytes; the rest is lost, because the report
  // has already left the queue.
  const size_t length = std::min(report.size(), buffer.size());
  std::copy_n(report.begin(), length, buffer.begin());
  Record(reader.unit, TransferOp::Read, std::span(report).first(length), error);
  return static_cast<int>(length);
}

bool SimModel::Alive(Unit unit, uint32_t generation) const {
  const UnitState& state = State(unit);
  return state.plugged && state.generation == generation;
}

// Looks no further than the first fault armed for op, so a later one starts counting when that one
// is used up. With nth = 1 and then nth = 2 armed, transfer 1 fails, 2 passes and 3 fails.
HidError SimModel::TakeFault(TransferOp op) {
  for (auto it = transferFaults_.begin(); it != transferFaults_.end(); ++it) {
    if (it->op != op) continue;
    if (it->countdown > 0) {
      --it->countdown;
      return hid_error::kOk;
    }
    const HidError error = it->error;
    // A count of 2 fails two transfers and is then erased. A negative count does not reach 0 and
    // keeps failing until ClearFaults. The error was copied first because erase destroys the
    // entry.
    if (--it->count == 0) transferFaults_.erase(it);
    return error;
  }
  return hid_error::kOk;
}

Reply SimModel::Answer(Unit unit, std::span<const uint8_t> request) {
  // Both units work on mouse_, so settings written over the cable are read back through the
  // receiver.
  if (unit == Unit::Receiver) return HandleReceiverRequest(receiver_, mouse_, request);
  return HandleMouseRequest(mouse_, kWiredProductId, request);
}

bool SimModel::Refuses(uint8_t command) const {
  auto it = statusOverrides_.find(command);
  return it != statusOverrides_.end() && it->second.first != kStatusSuccess;
}

void SimModel::ApplyStatusOverride(uint8_t command, Reply& reply) {
  auto it = statusOverrides_.find(command);
  if (it == statusOverrides_.end()) return;
  auto& [status, times] = it->second;
  reply[1] = status;
  // times = 1 erases the override after one answer; -1 skips the countdown and stays. status and
  // times refer into the entry, so nothing may use them after the erase.
  if (times > 0 && --times == 0) statusOverrides_.erase(it);
}

// Needs mutex_ held. The generation stays, since the next plug-in raises it; closing the readers
// and notifying makes a blocked Read return -1 instead of waiting out its time.
void SimModel::UnplugLocked(Unit unit) {
  UnitState& state = State(unit);
  state.plugged = false;
  state.reply.reset();
  for (const auto& reader : readers_) {
    if (reader->unit == unit) reader->closed = true;
  }
  readable_.notify_all();
}

void SimModel::Broadcast(Unit unit, Collection collection, std::vector<uint8_t> report) {
  if (!State(unit).plugged) return;
  // The observer sees the report even when no reader is open, and before it is queued.
  if (const ReportObserver& observer = observers_[static_cast<size_t>(unit)]) observer(report);
  for (const auto& reader : readers_) {
    if (reader->unit == unit && reader->collection == collection && !reader->closed) {
      reader->reports.push_back(report);
    }
  }
  readable_.notify_all();
}

void SimModel::Record(Unit unit, TransferOp op, std::span<const uint8_t> bytes, HidError error) {
  log_.push_back({clock_.Now(), unit, op, {bytes.begin(), bytes.end()}, error});
}

Millis SimModel::ProcessingTime(uint8_t command) const {
  auto it = processingTimes_.find(command);
  // A command without an entry is ready at once.
  return it == processingTimes_.end() ? Millis{0} : it->second;
}

}  // namespace k5w::sim
