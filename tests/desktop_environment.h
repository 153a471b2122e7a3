#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fake_desktop.h"

namespace k5w::test {

// The fake desktop for a whole test program, up before its first test: Qt asks once per
// process whether a tray is there. Each test program on the desktop includes this once.
class DesktopEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { desktop_ = std::make_unique<FakeDesktop>(); }
  void TearDown() override { desktop_.reset(); }

  static FakeDesktop& Desktop() { return *desktop_; }

 private:
  static inline std::unique_ptr<FakeDesktop> desktop_;
};

inline ::testing::Environment* const kDesktopEnvironment =
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace k5w::test
