#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "sequence_host.h"

namespace k5w {

// Runs the window's device sequences on a thread of their own, one at a time and in the order
// they were started, so that the window keeps painting and answering while the device is talked
// to. Work for the window alone (a report of the listener, a movement of the mouse) waits its
// turn behind them and runs on the user-interface thread.
//
// Ownership: between sequences the user-interface thread owns the settings records, the block
// and the device link's globals. While a sequence runs the device thread owns them, and the
// user-interface thread touches them only in that sequence's steps (OnUi), which run while the
// device thread waits. Every hand-over goes through this object's mutex.
class DeviceSequences final : public QObject, public SequenceHost {
  Q_OBJECT

 public:
  DeviceSequences();
  ~DeviceSequences() override;
  DeviceSequences(const DeviceSequences&) = delete;
  DeviceSequences& operator=(const DeviceSequences&) = delete;

  void Start(Work sequence, Work then) override;
  void OnUi(const Work& step) override;

  // From the user-interface thread: runs work now if nothing runs or waits, else in its turn.
  // Sequences that work starts run before anything that was waiting.
  void RunInTurn(Work work);
  // From any thread: RunInTurn, once the user-interface thread gets to it.
  void PostInTurn(Work work);

  // Something runs or waits.
  bool Busy() const;
  // Forgets what waits; the running sequence ends without its then.
  void DropWaiting();
  // DropWaiting, then handles events until the running sequence has ended, and ends the thread.
  void Finish();
  std::thread::id DeviceThreadId() const { return m_thread.get_id(); }

 signals:
  // A sequence runs or waits (true), or none does any more (false).
  void sequencesBusy(bool busy);

 private:
  struct Item {
    Work sequence;  // for the device thread
    Work then;      // afterwards, on the user-interface thread
    Work ui;        // window work instead of a sequence
  };

  void Enqueue(Item item);
  void Pump();
  void RunPosted();
  void RunStep();
  void Ended();
  void ReportBusy();
  void Loop();

  // User-interface thread only.
  std::deque<Item> m_waiting;
  Work m_runningThen;
  bool m_running = false;
  bool m_inUiWork = false;
  size_t m_insertAt = 0;
  bool m_reportedBusy = false;
  bool m_finishing = false;
  const std::thread::id m_uiThread;

  // Shared with the device thread and posting threads, under m_mutex.
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  Work m_next;
  const Work* m_step = nullptr;
  bool m_stepDone = false;
  bool m_ended = false;
  bool m_stop = false;
  std::vector<Work> m_posted;

  std::thread m_thread;
};

}  // namespace k5w
