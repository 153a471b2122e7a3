#pragma once

#include <cstddef>

#include "hid_backend.h"

namespace k5w {

// The error code of a failed hidapi call on hidraw, from the errno it left behind.
HidError HidErrorFromErrno(int err);

// The error code of a feature-report read that returned result for a buffer of expected bytes,
// with err the errno taken right after it. hidraw silently truncates a reply to the buffer and
// returns the length it got, report ID included, so anything but a full buffer is an error.
HidError HidErrorFromFeatureReply(int result, size_t expected, int err);

}  // namespace k5w
