#pragma once

#include <cstdint>

class QKeyEvent;

namespace k5w {

// The Windows virtual-key code by which the key tables know the key of a key event; 0 for a key
// without one.
//
// On Linux's window systems (xcb and Wayland alike) an event's native virtual key is the X keysym,
// the only place where left and right modifiers differ; everything else comes from Qt's key
// code, with Qt::KeypadModifier telling keypad digits and operators from their twins. Symbols
// typed with Shift count as the key they sit on in the US layout (Shift+1 is "1").
uint16_t VirtualKeyOf(const QKeyEvent& event);

}  // namespace k5w
