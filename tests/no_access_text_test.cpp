/*
 * Refuses the open of the wired mouse and then of the receiver, and checks that each message names
 * the unit, its simulated path and the udev rule to install.
 */
#include <gtest/gtest.h>

#include "device_session.h"
#include "sim_fixture.h"

namespace k5w::cli {
namespace {

class NoAccessTextTest : public test::SimFixture {
 protected:
  DeviceSession session_;
};

// On Linux a node this user may not open wants the udev rule.
TEST_F(NoAccessTextTest, ARefusedOpenPointsToTheUdevRule) {
  PlugWired();
  model_->FailOpen(sim::Unit::WiredMouse, hid_error::kAccessDenied);
  EXPECT_EQ(
      session_.Open().message,
      "The mouse is plugged in, but this user may not open it (sim:wired/command). Install the "
      "udev rule 70-k5w-config.rules (see the README) and plug the mouse in again.");
  // Unplugged before the receiver goes in, so that the second Open can only meet the receiver's
  // refusal.
  model_->Plug(sim::Unit::WiredMouse, false);
  PlugReceiver();
  model_->FailOpen(sim::Unit::Receiver, hid_error::kAccessDenied);
  EXPECT_EQ(session_.Open().message,
            "The receiver is plugged in, but this user may not open it (sim:receiver/command). "
            "Install the udev rule 70-k5w-config.rules (see the README) and plug the receiver in "
            "again.");
}

}  // namespace
}  // namespace k5w::cli
