#pragma once

#include <functional>

namespace k5w {

// Where a window's exchanges with the device run. A sequence of commands runs on a thread of its
// own, works on the values it was given and shows what it does (labels, enabling, pages, boxes)
// through OnUi, which hands each step to the user-interface thread and returns at once.
class SequenceHost {
 public:
  using Work = std::function<void()>;

  virtual ~SequenceHost() = default;
  // From any thread: runs sequence after everything started before it, then then (if any) on the
  // user-interface thread, after every step the sequence handed over.
  virtual void Start(Work sequence, Work then) = 0;
  // From a sequence: step runs on the user-interface thread, after the steps handed over before
  // it. It runs later, so it must hold copies of what it shows, never references to the
  // sequence's own variables.
  virtual void OnUi(Work step) = 0;
};

}  // namespace k5w
