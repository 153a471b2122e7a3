#pragma once

#include "dialog.h"

namespace k5w {

// The FIXED CPI pop-up of the Button Mapping page.
class CFixedCPI : public CDialog {
  Q_OBJECT

 public:
  CFixedCPI();

};

}  // namespace k5w
