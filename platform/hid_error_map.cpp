#include "hid_error_map.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace k5w {

namespace {
struct ErrnoMapping {
  int err;
  HidError error;
};

// Linux errno  -> code  meaning for the transport's retry rule
// EAGAIN       -> 21    not ready: the device or the bus is momentarily busy (retried)
// ETIMEDOUT    -> 21
// EBUSY        -> 21
// EPROTO       -> 23    damaged transfer on the wire (retried)
// EILSEQ       -> 23
// EIO          -> 29    the transfer failed midway (retried)
// EINVAL       -> 87    the request was refused as malformed (retried)
// EPIPE        -> 1627  the endpoint stalled: the device refused the request (retried)
// ENODEV       -> 1167  device not connected (not retried)
// ENXIO        -> 1167
// ENOENT       -> 1167
// ESHUTDOWN    -> 1167
// EACCES       -> 5     access denied (not retried)
// EPERM        -> 5
// other        -> 31    general failure (not retried)
static_assert(EWOULDBLOCK == EAGAIN, "EWOULDBLOCK maps through EAGAIN's entry");
constexpr ErrnoMapping kErrnoMappings[] = {
    {EAGAIN, hid_error::kNotReady},
    {ETIMEDOUT, hid_error::kNotReady},
    {EBUSY, hid_error::kNotReady},
    {EPROTO, hid_error::kCrc},
    {EILSEQ, hid_error::kCrc},
    {EIO, hid_error::kWriteFault},
    {EINVAL, hid_error::kInvalidParameter},
    {EPIPE, hid_error::kFunctionFailed},
    {ENODEV, hid_error::kDeviceNotConnected},
    {ENXIO, hid_error::kDeviceNotConnected},
    {ENOENT, hid_error::kDeviceNotConnected},
    {ESHUTDOWN, hid_error::kDeviceNotConnected},
    {EACCES, hid_error::kAccessDenied},
    {EPERM, hid_error::kAccessDenied},
};
}  // namespace

HidError HidErrorFromErrno(int err) {
  const auto* found = std::ranges::find(kErrnoMappings, err, &ErrnoMapping::err);
  return found == std::end(kErrnoMappings) ? hid_error::kGenFailure : found->error;
}

HidError HidErrorFromFeatureReply(int result, size_t expected, int err) {
  if (result < 0) return HidErrorFromErrno(err);
  // A short reply is a damaged transfer: worth another try.
  return static_cast<size_t>(result) == expected ? hid_error::kOk : hid_error::kCrc;
}

}  // namespace k5w
