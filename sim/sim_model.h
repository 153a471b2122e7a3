#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "device_model.h"
#include "sim_types.h"

namespace k5w::sim {

// A reader's queue of input reports on one collection, as a hidraw file descriptor has.
struct ReaderQueue {
  Unit unit;
  Collection collection;
  uint32_t generation;
  std::deque<std::vector<uint8_t>> reports;
  bool closed = false;
};

// The simulated wired mouse and receiver: their state, their timing on the shared clock, the
// faults armed for the next transfers and a log of every transfer. Thread-safe: the listener
// reads events while the user-interface thread sends commands. Front ends (in-process backend,
// kernel uhid device) reach it through the exchange functions at the bottom.
class SimModel {
 public:
  explicit SimModel(Clock& clock);

  // Plugging. Every plug-in is a new device instance: handles of an earlier one stay dead.
  void Plug(Unit unit, bool present);
  bool IsPlugged(Unit unit) const;
  uint32_t Generation(Unit unit) const;
  void SetBehind(Behind behind);

  // Device state.
  MouseState Mouse() const;
  void SetMouse(const MouseState& mouse);
  ReceiverState Receiver() const;
  void SetReceiver(const ReceiverState& receiver);

  // Time a command needs before its reply is ready; a read before then answers busy.
  void SetProcessingTime(uint8_t command, Millis time);

  // Faults, each for the transfers that follow.
  void FailTransfer(TransferOp op, int nth, HidError error, int count = 1);
  void AnswerBusy(int times);
  void UnplugAfterWrite(uint8_t command);
  // The device answers the command with this status; any status but 1 is a refusal, and a
  // refused request changes nothing on the device.
  void OverrideStatus(uint8_t command, uint8_t status, int times = -1);  // -1: until cleared
  void FailOpen(Unit unit, HidError error);
  void ClearFaults();

  // Unsolicited reports to every reader of the unit's collection.
  void SendEvent(Unit unit, uint8_t code, uint8_t argument, uint16_t value = 0);
  void SendMouseMotion(Unit unit, int16_t dx, int16_t dy, uint8_t buttons = 0);
  // Any input report, byte 0 its report ID, to the readers of one collection.
  void SendInputReport(Unit unit, Collection collection, std::vector<uint8_t> report);

  // Sees every input report the plugged unit sends (byte 0 the report ID), for a front end
  // that hands reports on to a device of its own. Called with the model locked: it must not
  // call back into the model. An empty observer removes it.
  using ReportObserver = std::function<void(std::span<const uint8_t> report)>;
  void SetReportObserver(Unit unit, ReportObserver observer);

  std::vector<TransferRecord> Log() const;
  void ClearLog();
  // Input-report readers still open, for tests that look for leaked handles.
  size_t OpenReaders() const;

  // Exchange, for the front ends.
  HidError OpenError(Unit unit) const;
  HidError SetFeature(Unit unit, uint32_t generation, std::span<const uint8_t> report);
  HidError GetFeature(Unit unit, uint32_t generation, std::span<uint8_t> report);
  std::shared_ptr<ReaderQueue> AddReader(Unit unit, Collection collection);
  void RemoveReader(const std::shared_ptr<ReaderQueue>& reader);
  // Blocks until a report arrives (its length) or the device goes (-1).
  int Read(ReaderQueue& reader, std::span<uint8_t> buffer);

 private:
  struct UnitState {
    bool plugged = false;
    uint32_t generation = 0;
    HidError openError = hid_error::kOk;
    std::optional<Reply> reply;
    Millis readyAt{0};
  };
  struct TransferFault {
    TransferOp op;
    int countdown;  // transfers of op to let through first
    HidError error;
    int count;
  };

  UnitState& State(Unit unit) { return units_[static_cast<size_t>(unit)]; }
  const UnitState& State(Unit unit) const { return units_[static_cast<size_t>(unit)]; }
  bool Alive(Unit unit, uint32_t generation) const;
  HidError TakeFault(TransferOp op);
  Reply Answer(Unit unit, std::span<const uint8_t> request);
  bool Refuses(uint8_t command) const;
  void ApplyStatusOverride(uint8_t command, Reply& reply);
  void UnplugLocked(Unit unit);
  void Broadcast(Unit unit, Collection collection, std::vector<uint8_t> report);
  void Record(Unit unit, TransferOp op, std::span<const uint8_t> bytes, HidError error);
  Millis ProcessingTime(uint8_t command) const;

  Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable readable_;
  std::array<UnitState, 2> units_{};
  std::array<ReportObserver, 2> observers_;
  MouseState mouse_;
  ReceiverState receiver_;
  std::map<uint8_t, Millis> processingTimes_;
  std::vector<TransferFault> transferFaults_;
  int busyAnswers_ = 0;
  std::optional<uint8_t> unplugAfter_;
  std::map<uint8_t, std::pair<uint8_t, int>> statusOverrides_;
  std::vector<std::shared_ptr<ReaderQueue>> readers_;
  std::vector<TransferRecord> log_;
};

}  // namespace k5w::sim
