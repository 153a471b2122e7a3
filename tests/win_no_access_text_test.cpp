/*
 * Has the simulator refuse an open with access denied, first for the mouse on its cable and then
 * for the receiver, and compares the session's whole message each time.
 */
#include <gtest/gtest.h>

#include "device_session.h"
#include "sim_fixture.h"

namespace k5w::cli {
namespace {

class WinNoAccessTextTest : public test::SimFixture {
 protected:
  DeviceSession session_;
};

// Windows has no udev: a collection it refuses is most likely held by another program alone.
TEST_F(WinNoAccessTextTest, ARefusedOpenGivesWindowsOwnAdvice) {
  PlugWired();
  // The unit stays plugged in and only its opening fails, which is why the message can say that it
  // is there.
  model_->FailOpen(sim::Unit::WiredMouse, hid_error::kAccessDenied);
  EXPECT_EQ(session_.Open().message,
            "The mouse is plugged in, but Windows refused to open it (sim:wired/command). Another "
            "program may have it open for itself alone: close other programs that set up the "
            "mouse and try again. Otherwise this Windows account may not be allowed to use it.");
  // The mouse goes first, so that the same session's second open meets the receiver alone.
  model_->Plug(sim::Unit::WiredMouse, false);
  PlugReceiver();
  model_->FailOpen(sim::Unit::Receiver, hid_error::kAccessDenied);
  EXPECT_EQ(session_.Open().message,
            "The receiver is plugged in, but Windows refused to open it (sim:receiver/command). "
            "Another program may have it open for itself alone: close other programs that set up "
            "the receiver and try again. Otherwise this Windows account may not be allowed to use "
            "it.");
}

}  // namespace
}  // namespace k5w::cli
