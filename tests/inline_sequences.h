#pragma once

#include "sequence_host.h"

namespace k5w::test {

// Runs each sequence at once on the calling thread, as a page without a window around it has
// no device thread to hand it to.
class InlineSequences final : public SequenceHost {
 public:
  void Start(Work sequence, Work then) override {
    sequence();
    if (then) then();
  }
  void OnUi(Work step) override { step(); }
};

}  // namespace k5w::test
