#pragma once

#include "dialog.h"

namespace k5w {

// The KEYBOARD KEY pop-up of the Button Mapping page.
class CKeyboard : public CDialog {
  Q_OBJECT

 public:
  CKeyboard();

};

}  // namespace k5w
