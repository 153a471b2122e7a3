#pragma once

#include "connection.h"

namespace k5w {

// Opens the wired mouse, or else the receiver, and sets ConnectionState to what it found. The
// wired mouse wins when both are present; the open device afterwards is the one found, if any.
Connection DetectConnection();

}  // namespace k5w
