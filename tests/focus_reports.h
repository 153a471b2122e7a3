#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <ostream>
#include <vector>

#include "focus_source.h"

namespace k5w {

inline void PrintTo(const FocusedProgram& program, std::ostream* out) {
  *out << "{appId \"" << program.appId << "\", instance \"" << program.instance << "\""
       << (program.ours ? ", ours}" : "}");
}

// What a focus source reported, in order. A desktop tells a switch within milliseconds; the
// waits give a loaded machine ten seconds before they call it missing.
class FocusReports {
 public:
  static constexpr int kWaitMs = 10000;

  FocusSource::Listener Listener() {
    return [this](const FocusedProgram& program) { reports_.push_back(program); };
  }

  // Waits until the last report is the program expected.
  testing::AssertionResult WaitFor(const FocusedProgram& expected) {
    if (QTest::qWaitFor([&] { return !reports_.empty() && reports_.back() == expected; },
                        kWaitMs)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "waited for " << testing::PrintToString(expected)
                                       << "; reported: " << testing::PrintToString(reports_);
  }

  const std::vector<FocusedProgram>& all() const { return reports_; }

 private:
  std::vector<FocusedProgram> reports_;
};

}  // namespace k5w
