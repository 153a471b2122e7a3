#pragma once

#include <memory>

#include "hid_backend.h"

namespace k5w {

// The HID devices of the system the program runs on: hidraw through hidapi on Linux, the HID
// class driver on Windows.
std::unique_ptr<HidBackend> MakeSystemHidBackend();

}  // namespace k5w
