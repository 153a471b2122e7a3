#pragma once

#include <string>

#include "hid_backend.h"

namespace k5w {

// A failed HID call's code with what it means, e.g. "error 21 (not ready)".
std::string HidErrorText(HidError error);

}  // namespace k5w
