#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "sequence_host.h"
#include "stop_request.h"

namespace k5w {

// Runs the window's device work on a thread of its own, strictly one piece at a time and first
// in, first out, whoever started it: the user-interface thread (Apply, a plug notice), the
// listener's thread (a report) or the raw mouse reader's (a movement). A sequence never waits for
// the user-interface thread: it hands its steps over (OnUi) and goes on; the steps and its then
// run there in the order they were handed over.
//
// Ownership: the device thread owns the device link (the open device, the connection state and
// the other globals of transport.h, connection.h and listener.h, the block) and touches no
// widget and no settings record; the user-interface thread owns the widgets, the pages and the
// records the pages edit (g_settings, g_appliedSettings). Work passes between them as values:
// what a sequence needs is copied into it when it is started, what it learns is copied into its
// steps. Every hand-over goes through m_mutex (not through Qt's event queue alone, whose locks
// ThreadSanitizer cannot see).
class DeviceSequences final : public QObject, public SequenceHost {
  Q_OBJECT

 public:
  DeviceSequences();
  ~DeviceSequences() override;
  DeviceSequences(const DeviceSequences&) = delete;
  DeviceSequences& operator=(const DeviceSequences&) = delete;

  void Start(Work sequence, Work then) override;
  // Starts the sequence unless one started with the same flag still waits its turn, which then
  // answers this request too; the flag is cleared as the sequence begins. From any thread.
  void StartOnce(std::atomic<bool>& waiting, Work sequence);
  // From the device thread; on the user-interface thread the step runs at once.
  void OnUi(Work step) override;

  // Something started has not ended yet, its steps and its then included.
  bool Busy() const;
  // Takes no more work, drops what waits and asks the running sequence to stop at its next
  // exchange (StopRequest); its steps still run, its then does not.
  void Close();
  // Close, then waits for the running sequence and ends the thread; steps not yet run are
  // dropped. Never waits for the user-interface thread, which is the one calling.
  void Finish();

  bool OnDeviceThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
  bool OnUiThread() const { return std::this_thread::get_id() == m_uiThread; }
  std::thread::id DeviceThreadId() const { return m_thread.get_id(); }

 signals:
  // Work is under way or waits (true), or none is any more (false).
  void sequencesBusy(bool busy);

 private:
  struct Item {
    Work sequence;
    Work then;
  };

  void Loop();
  void RunSteps();
  void EndOne(const Work& then);
  void ReportBusy();

  const std::thread::id m_uiThread;

  // User-interface thread only.
  bool m_reportedBusy = false;
  bool m_runningSteps = false;

  // Under m_mutex.
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Item> m_waiting;
  std::deque<Work> m_steps;
  int m_outstanding = 0;  // started, and their end not yet run on the user-interface thread
  bool m_stepsPosted = false;
  bool m_closed = false;
  bool m_stop = false;

  StopRequest m_stopRequest;
  std::thread m_thread;
};

}  // namespace k5w
