#include "device_sequences.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>

namespace k5w {

DeviceSequences::DeviceSequences()
    : m_uiThread(std::this_thread::get_id()), m_thread([this] { Loop(); }) {}

DeviceSequences::~DeviceSequences() {
  Finish();
}

void DeviceSequences::Start(Work sequence, Work then) {
  Enqueue({std::move(sequence), std::move(then), {}});
}

void DeviceSequences::RunInTurn(Work work) {
  Enqueue({{}, {}, std::move(work)});
}

void DeviceSequences::PostInTurn(Work work) {
  {
    const std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(work));
  }
  // The event only wakes the user-interface thread; the work itself goes through the mutex.
  QMetaObject::invokeMethod(this, &DeviceSequences::RunPosted, Qt::QueuedConnection);
}

void DeviceSequences::RunPosted() {
  std::vector<Work> posted;
  {
    const std::lock_guard lock(m_mutex);
    posted.swap(m_posted);
  }
  for (Work& work : posted) RunInTurn(std::move(work));
}

void DeviceSequences::Enqueue(Item item) {
  if (m_finishing) return;
  if (m_inUiWork) {
    // Started by the work under way: it goes before what was waiting, as a call would.
    m_waiting.insert(m_waiting.begin() + static_cast<std::ptrdiff_t>(m_insertAt++),
                     std::move(item));
  } else {
    m_waiting.push_back(std::move(item));
  }
  Pump();
}

void DeviceSequences::Pump() {
  while (!m_running && !m_inUiWork && !m_waiting.empty()) {
    Item item = std::move(m_waiting.front());
    m_waiting.pop_front();
    if (item.sequence) {
      m_running = true;
      m_runningThen = std::move(item.then);
      {
        const std::lock_guard lock(m_mutex);
        m_next = std::move(item.sequence);
      }
      m_wake.notify_all();
    } else {
      m_inUiWork = true;
      m_insertAt = 0;
      item.ui();
      m_inUiWork = false;
    }
  }
  ReportBusy();
}

void DeviceSequences::OnUi(const Work& step) {
  if (std::this_thread::get_id() == m_uiThread) {
    step();
    return;
  }
  std::unique_lock lock(m_mutex);
  m_step = &step;
  m_stepDone = false;
  QMetaObject::invokeMethod(this, &DeviceSequences::RunStep, Qt::QueuedConnection);
  m_wake.wait(lock, [this] { return m_stepDone; });
}

void DeviceSequences::RunStep() {
  const Work* step = nullptr;
  {
    const std::lock_guard lock(m_mutex);
    step = m_step;
  }
  if (step == nullptr) return;
  (*step)();
  {
    const std::lock_guard lock(m_mutex);
    m_step = nullptr;
    m_stepDone = true;
  }
  m_wake.notify_all();
}

void DeviceSequences::Ended() {
  {
    const std::lock_guard lock(m_mutex);
    if (!m_ended) return;
    m_ended = false;
  }
  m_running = false;
  if (const Work then = std::exchange(m_runningThen, nullptr)) {
    m_inUiWork = true;
    m_insertAt = 0;
    then();
    m_inUiWork = false;
  }
  Pump();
}

bool DeviceSequences::Busy() const {
  if (m_running || m_inUiWork || !m_waiting.empty()) return true;
  const std::lock_guard lock(m_mutex);
  return !m_posted.empty();
}

void DeviceSequences::ReportBusy() {
  const bool busy = m_running || std::any_of(m_waiting.begin(), m_waiting.end(),
                                             [](const Item& item) { return bool(item.sequence); });
  if (busy == m_reportedBusy) return;
  m_reportedBusy = busy;
  emit sequencesBusy(busy);
}

void DeviceSequences::DropWaiting() {
  m_waiting.clear();
  m_runningThen = nullptr;
}

void DeviceSequences::Finish() {
  if (m_finishing) return;
  m_finishing = true;
  DropWaiting();
  // The running sequence may still have steps for this thread to run.
  while (m_running) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  {
    const std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void DeviceSequences::Loop() {
  for (;;) {
    Work sequence;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stop || m_next; });
      if (!m_next) return;
      sequence = std::exchange(m_next, nullptr);
    }
    sequence();
    {
      const std::lock_guard lock(m_mutex);
      m_ended = true;
    }
    QMetaObject::invokeMethod(this, &DeviceSequences::Ended, Qt::QueuedConnection);
  }
}

}  // namespace k5w
