#include "hidapi_backend.h"

#include <gtest/gtest.h>

namespace k5w {
namespace {

// Runs on machines without the mouse: only what hidraw says about absent devices is checked.
TEST(HidapiBackendTest, FindsNoAbsentDevice) {
  HidapiBackend backend;
  EXPECT_TRUE(backend.Enumerate(0x1209, 0x0001).empty());
}

TEST(HidapiBackendTest, OpeningAMissingNodeReportsDeviceNotConnected) {
  HidapiBackend backend;
  HidError error = hid_error::kOk;
  EXPECT_EQ(backend.Open("/dev/k5w-no-such-hidraw", error), nullptr);
  EXPECT_EQ(error, hid_error::kDeviceNotConnected);
}

}  // namespace
}  // namespace k5w
