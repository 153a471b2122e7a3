/*
 * Queues device work for a single worker thread and carries its results back to the user-interface
 * thread. Start appends an item, Loop runs it, the steps it hands to OnUi collect in m_steps, and
 * RunSteps drains them, with EndOne as the last step of each item. m_outstanding rises in Start
 * and falls in EndOne, or in Close for dropped items; ReportBusy signals when it leaves or reaches
 * zero.
 */
#include "device_sequences.h"

#include <QMetaObject>

#include <cassert>
#include <utility>

namespace k5w {

// The constructing thread counts as the user-interface thread. m_thread is declared last, so the
// members Loop uses exist before it runs.
DeviceSequences::DeviceSequences()
    : m_uiThread(std::this_thread::get_id()), m_thread([this] { Loop(); }) {}

DeviceSequences::~DeviceSequences() {
  Finish();
}

void DeviceSequences::StartOnce(std::atomic<bool>& waiting, Work sequence) {
  if (waiting.exchange(true)) return;
  Start(
      [&waiting, sequence = std::move(sequence)] {
        // Cleared before the work, so a request made while it runs queues another turn.
        waiting = false;
        sequence();
      },
      nullptr);
}

void DeviceSequences::Start(Work sequence, Work then) {
  {
    const std::lock_guard lock(m_mutex);
    if (m_closed) return;
    m_waiting.push_back({std::move(sequence), std::move(then)});
    ++m_outstanding;
  }
  m_wake.notify_all();
  if (OnUiThread()) {
    ReportBusy();
  } else {
    QMetaObject::invokeMethod(this, &DeviceSequences::ReportBusy, Qt::QueuedConnection);
  }
}

void DeviceSequences::OnUi(Work step) {
  if (OnUiThread()) {
    step();
    return;
  }
  bool post = false;
  {
    const std::lock_guard lock(m_mutex);
    m_steps.push_back(std::move(step));
    // Only the first step of a batch posts an event. RunSteps lowers the flag under the same lock
    // that finds m_steps empty, so no step is left without one.
    post = !std::exchange(m_stepsPosted, true);
  }
  // The event only wakes the user-interface thread; the steps themselves go through the mutex.
  if (post) QMetaObject::invokeMethod(this, &DeviceSequences::RunSteps, Qt::QueuedConnection);
}

// A step that spins an event loop of its own may find more steps posted meanwhile; the outer
// call runs them, in order.
void DeviceSequences::RunSteps() {
  assert(OnUiThread());
  if (m_runningSteps) return;
  m_runningSteps = true;
  for (;;) {
    Work step;
    {
      const std::lock_guard lock(m_mutex);
      if (m_steps.empty()) {
        m_stepsPosted = false;
        break;
      }
      step = std::move(m_steps.front());
      m_steps.pop_front();
    }
    step();
  }
  m_runningSteps = false;
}

void DeviceSequences::EndOne(const Work& then) {
  bool closed = false;
  {
    const std::lock_guard lock(m_mutex);
    closed = m_closed;
  }
  // Runs before the count falls: if it starts more work, the count goes 1, 2, 1 and no idle moment
  // is reported in between.
  if (then && !closed) then();
  {
    const std::lock_guard lock(m_mutex);
    --m_outstanding;
  }
  ReportBusy();
}

bool DeviceSequences::Busy() const {
  const std::lock_guard lock(m_mutex);
  return m_outstanding > 0 || !m_steps.empty();
}

void DeviceSequences::ReportBusy() {
  assert(OnUiThread());
  bool busy = false;
  {
    const std::lock_guard lock(m_mutex);
    busy = m_outstanding > 0;
  }
  if (busy == m_reportedBusy) return;
  m_reportedBusy = busy;
  emit sequencesBusy(busy);
}

void DeviceSequences::Close() {
  {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    // Dropped items never reach EndOne: with one running and two waiting, 3 becomes 1 here.
    m_outstanding -= static_cast<int>(m_waiting.size());
    m_waiting.clear();
  }
  m_stopRequest.Request();
  ReportBusy();
}

void DeviceSequences::Finish() {
  assert(OnUiThread());
  if (!m_thread.joinable()) return;
  Close();
  {
    const std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
  const std::lock_guard lock(m_mutex);
  m_steps.clear();
}

void DeviceSequences::Loop() {
  WatchStopRequest(&m_stopRequest);
  for (;;) {
    Item item;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
      if (m_waiting.empty()) return;
      item = std::move(m_waiting.front());
      m_waiting.pop_front();
    }
    item.sequence();
    // The end goes behind the steps the sequence handed over.
    OnUi([this, then = std::move(item.then)] { EndOne(then); });
  }
}

}  // namespace k5w
