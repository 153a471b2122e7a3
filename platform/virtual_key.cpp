#include "virtual_key.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace k5w {
namespace {

struct KeysymVk {
  quint32 keysym;
  uint8_t vk;
};

// Keysyms of the keys that Qt reports with one code for both sides.
constexpr KeysymVk kSidedModifiers[] = {
    {0xFFE1, 0xA0},  // Shift_L
    {0xFFE2, 0xA1},  // Shift_R
    {0xFFE3, 0xA2},  // Control_L
    {0xFFE4, 0xA3},  // Control_R
    {0xFFE9, 0xA4},  // Alt_L
    {0xFFEA, 0xA5},  // Alt_R
    {0xFFE7, 0xA4},  // Meta_L: the left Alt key while Shift is held
    {0xFFE8, 0xA5},  // Meta_R
    {0xFE03, 0xA5},  // ISO_Level3_Shift: AltGr, the right Alt key of many layouts
    {0xFFEB, 0x5B},  // Super_L
    {0xFFEC, 0x5C},  // Super_R
};

// Consecutive Qt key codes with consecutive virtual-key codes.
struct KeyRun {
  int firstKey;
  int count;
  uint8_t firstVk;
};

struct KeyVk {
  int key;
  uint8_t vk;
};

constexpr KeyRun kKeypadRuns[] = {
    {Qt::Key_0, 10, 0x60},  // keypad 0-9
};

constexpr KeyVk kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},   {Qt::Key_Comma, 0x6C},
    {Qt::Key_Minus, 0x6D},    {Qt::Key_Period, 0x6E}, {Qt::Key_Slash, 0x6F},
};

constexpr KeyRun kKeyRuns[] = {
    {Qt::Key_0, 10, 0x30},   // top-row digits
    {Qt::Key_A, 26, 0x41},   // letters
    {Qt::Key_F1, 24, 0x70},  // F1-F24
};

constexpr KeyVk kKeys[] = {
    // Editing and navigation. The keypad's keys with Num Lock off arrive as these as well.
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},  // Shift+Tab
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Select, 0x29},
    {Qt::Key_Printer, 0x2A},
    {Qt::Key_Execute, 0x2B},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_SysReq, 0x2C},  // Alt+Print Screen
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // Modifiers, for events that carry no keysym: the left key.
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_Shift, 0xA0},
    {Qt::Key_Control, 0xA2},
    {Qt::Key_Alt, 0xA4},
    {Qt::Key_AltGr, 0xA5},
    // Browser and media keys.
    {Qt::Key_Back, 0xA6},
    {Qt::Key_Forward, 0xA7},
    {Qt::Key_Refresh, 0xA8},
    {Qt::Key_Stop, 0xA9},
    {Qt::Key_Search, 0xAA},
    {Qt::Key_Favorites, 0xAB},
    {Qt::Key_HomePage, 0xAC},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_LaunchMail, 0xB4},
    {Qt::Key_LaunchMedia, 0xB5},
    // Punctuation, unshifted and shifted.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // The shifted top-row digits.
    {Qt::Key_Exclam, 0x31},
    {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_ParenRight, 0x30},
};

template <size_t RunCount, size_t KeyCount>
uint16_t Lookup(const KeyRun (&runs)[RunCount], const KeyVk (&keys)[KeyCount], int key) {
  for (const KeyRun& run : runs) {
    if (key >= run.firstKey && key < run.firstKey + run.count) {
      return static_cast<uint16_t>(run.firstVk + (key - run.firstKey));
    }
  }
  const auto* found = std::ranges::find(keys, key, &KeyVk::key);
  return found == std::end(keys) ? 0 : found->vk;
}

}  // namespace

uint16_t VirtualKeyOf(const QKeyEvent& event) {
  const auto* sided =
      std::ranges::find(kSidedModifiers, event.nativeVirtualKey(), &KeysymVk::keysym);
  if (sided != std::end(kSidedModifiers)) return sided->vk;
  if (event.modifiers() & Qt::KeypadModifier) {
    const uint16_t keypad = Lookup(kKeypadRuns, kKeypadKeys, event.key());
    if (keypad != 0) return keypad;
  }
  return Lookup(kKeyRuns, kKeys, event.key());
}

}  // namespace k5w
