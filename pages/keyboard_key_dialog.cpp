#include "keyboard_key_dialog.h"

#include "dialog_templates.h"

namespace k5w {

CKeyboard::CKeyboard() : CDialog(Template152()) {}

}  // namespace k5w
