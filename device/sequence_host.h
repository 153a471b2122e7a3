#pragma once

#include <functional>

namespace k5w {

// Where a window's exchanges with the device run. The user-interface thread starts a sequence
// of commands; the sequence shows what it does (labels, enabling, pages, message boxes) through
// OnUi, which returns once the step has run on the user-interface thread.
class SequenceHost {
 public:
  using Work = std::function<void()>;

  virtual ~SequenceHost() = default;
  // From the user-interface thread: runs sequence after everything started before it, then
  // then (if any) on the user-interface thread.
  virtual void Start(Work sequence, Work then) = 0;
  // From a sequence: runs step on the user-interface thread and waits for it.
  virtual void OnUi(const Work& step) = 0;
};

}  // namespace k5w
