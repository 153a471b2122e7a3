#pragma once

#include "dialog.h"

namespace k5w {

// The "  Button Mapping  " page: the action of each button and left-handed mode.
class CMouseSet : public CDialog {
  Q_OBJECT

 public:
  CMouseSet();

  void LoadFromSettings();
};

}  // namespace k5w
