#include "x11_key_chord.h"

#include <xcb/xproto.h>

#include <algorithm>

namespace k5w {

namespace {
struct KeyKeysym {
  Qt::Key key;
  uint32_t keysym;
};

// Keysyms of the X11 protocol's keysym list (keysymdef.h of the X.Org protocol headers).
constexpr KeyKeysym kSpecialKeys[] = {
    {Qt::Key_Escape, 0xFF1B},   {Qt::Key_Tab, 0xFF09},    {Qt::Key_Backspace, 0xFF08},
    {Qt::Key_Return, 0xFF0D},   {Qt::Key_Insert, 0xFF63}, {Qt::Key_Delete, 0xFFFF},
    {Qt::Key_Pause, 0xFF13},    {Qt::Key_Print, 0xFF61},  {Qt::Key_Home, 0xFF50},
    {Qt::Key_End, 0xFF57},      {Qt::Key_Left, 0xFF51},   {Qt::Key_Up, 0xFF52},
    {Qt::Key_Right, 0xFF53},    {Qt::Key_Down, 0xFF54},   {Qt::Key_PageUp, 0xFF55},
    {Qt::Key_PageDown, 0xFF56}, {Qt::Key_Menu, 0xFF67},
};
constexpr uint32_t kKeysymF1 = 0xFFBE;
constexpr int kFunctionKeys = 35;

struct ModifierMask {
  Qt::KeyboardModifier modifier;
  uint16_t mask;
};

// Alt is Mod1 and Super Mod4 in the keyboard maps of every common X server.
constexpr ModifierMask kModifiers[] = {
    {Qt::ShiftModifier, XCB_MOD_MASK_SHIFT},
    {Qt::ControlModifier, XCB_MOD_MASK_CONTROL},
    {Qt::AltModifier, XCB_MOD_MASK_1},
    {Qt::MetaModifier, XCB_MOD_MASK_4},
};
constexpr Qt::KeyboardModifiers kKnownModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Qt names a Latin-1 key by its character, and a letter by its capital; the keysym that a key
// carries unshifted is the small letter.
std::optional<uint32_t> Latin1Keysym(int key) {
  const bool capital = (key >= 'A' && key <= 'Z') || (key >= 0xC0 && key <= 0xDE && key != 0xD7);
  if (key >= 0x20 && key <= 0xFF) return static_cast<uint32_t>(capital ? key + 0x20 : key);
  return std::nullopt;
}

std::optional<uint32_t> KeysymOf(Qt::Key key) {
  if (const std::optional<uint32_t> latin1 = Latin1Keysym(key)) return latin1;
  if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys) {
    return kKeysymF1 + static_cast<uint32_t>(key - Qt::Key_F1);
  }
  const auto special = std::ranges::find(kSpecialKeys, key, &KeyKeysym::key);
  if (special != std::end(kSpecialKeys)) return special->keysym;
  return std::nullopt;
}
}  // namespace

std::optional<X11KeyChord> X11KeyChordOf(const QKeySequence& sequence) {
  if (sequence.count() != 1) return std::nullopt;
  const QKeyCombination combination = sequence[0];
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  if ((modifiers & ~kKnownModifiers) != Qt::NoModifier) return std::nullopt;
  const std::optional<uint32_t> keysym = KeysymOf(combination.key());
  if (!keysym) return std::nullopt;
  X11KeyChord chord{*keysym, 0};
  for (const ModifierMask& each : kModifiers) {
    if (modifiers.testFlag(each.modifier)) chord.modifiers |= each.mask;
  }
  return chord;
}

}  // namespace k5w
