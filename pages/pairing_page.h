#pragma once

#include "dialog.h"

namespace k5w {

// The "  Pairing  " page: pairs the mouse with the receiver.
class CPair : public CDialog {
  Q_OBJECT

 public:
  CPair();

};

}  // namespace k5w
