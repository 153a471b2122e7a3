#pragma once

#include <QKeySequence>
#include <Qt>

#include <cstdint>
#include <optional>

namespace k5w {

// A key combination as an X11 passive grab names it: the key's unshifted keysym and the
// modifier bits that must be down besides any lock.
struct X11KeyChord {
  uint32_t keysym = 0;
  uint16_t modifiers = 0;

  bool operator==(const X11KeyChord&) const = default;
};

// The chord of a sequence of one key combination: a key of the main keyboard, a function key
// or one of the editing and arrow keys, with Ctrl, Alt, Shift and Meta (the Super key) in any
// mix. None for a sequence of several combinations, a modifier alone, a key of the keypad and
// keys this table does not know (media keys).
std::optional<X11KeyChord> X11KeyChordOf(const QKeySequence& sequence);

}  // namespace k5w
