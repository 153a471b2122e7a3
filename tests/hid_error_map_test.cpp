/*
 * Checks that errno values and incomplete feature replies become the HidError codes that decide
 * whether a call is tried again.
 */
#include "hid_error_map.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "transport.h"

namespace k5w {
namespace {

// The retry flag belongs to the expected code, not to the errno: rows that share a code must share
// the flag.
struct ErrnoCase {
  int err;
  HidError expected;
  bool retryable;
};

TEST(HidErrorMapTest, MapsErrnoOntoTheRetryRulesCodes) {
  // EAGAIN and EWOULDBLOCK are the same number on Linux, so a switch in the mapping cannot list
  // both there.
  const ErrnoCase cases[] = {
      {EAGAIN, hid_error::kNotReady, true},
      {EWOULDBLOCK, hid_error::kNotReady, true},
      {ETIMEDOUT, hid_error::kNotReady, true},
      {EBUSY, hid_error::kNotReady, true},
      {EPROTO, hid_error::kCrc, true},
      {EILSEQ, hid_error::kCrc, true},
      {EIO, hid_error::kWriteFault, true},
      {EINVAL, hid_error::kInvalidParameter, true},
      {EPIPE, hid_error::kFunctionFailed, true},
      {ENODEV, hid_error::kDeviceNotConnected, false},
      {ENXIO, hid_error::kDeviceNotConnected, false},
      {ENOENT, hid_error::kDeviceNotConnected, false},
      {ESHUTDOWN, hid_error::kDeviceNotConnected, false},
      {EACCES, hid_error::kAccessDenied, false},
      {EPERM, hid_error::kAccessDenied, false},
      {ENOSPC, hid_error::kGenFailure, false},
      // A call that failed without setting errno must still read as a failure.
      {0, hid_error::kGenFailure, false},
  };
  for (const ErrnoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "errno " << c.err);
    const HidError error = HidErrorFromErrno(c.err);
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(IsRetryableError(error), c.retryable);
  }
}

// One return value of a feature read: a byte count, or -1 with the reason in err.
struct ReplyCase {
  int result;
  int err;
  HidError expected;
};

TEST(HidErrorMapTest, FeatureReplyMustFillTheWholeBuffer) {
  const ReplyCase cases[] = {
      {64, 0, hid_error::kOk},
      {63, 0, hid_error::kCrc},  // truncated: one byte short
      {0, 0, hid_error::kCrc},
      {-1, EPIPE, hid_error::kFunctionFailed},
      {-1, ENODEV, hid_error::kDeviceNotConnected},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.result << " errno " << c.err);
    // With 64 bytes asked for, 64 is a success, while 63 and 0 give kCrc, a code the table above
    // counts as retryable. Only the -1 rows go by errno.
    EXPECT_EQ(HidErrorFromFeatureReply(c.result, 64, c.err), c.expected);
  }
}

}  // namespace
}  // namespace k5w
