#pragma once

#include <cstdint>

namespace k5w {

enum class Connection : uint8_t { Wired = 0x11, Wireless = 0x22, NoDevice = 0xFF };

// Which device the tool talks to. Like the two flags below, it belongs to the thread that talks
// to the device: the window's device thread, or k5wctl's only thread.
inline Connection ConnectionState = Connection::NoDevice;

// 1 while the receiver is known to be plugged in; enables "Pair Dongle".
inline uint8_t g_receiverPresent = 0;

// 1 once pairing opened the receiver during a wired connection: the open device may then be
// the receiver, so the next Apply or Factory Reset finds the wired mouse again first.
inline uint8_t g_receiverOpenedWhileWired = 0;

}  // namespace k5w
