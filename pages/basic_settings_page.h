#pragma once

#include "dialog.h"

namespace k5w {

// The "  Basic Settings  " page: CPI levels, lift-off distance and the sensor switches.
class CSensorDlg : public CDialog {
  Q_OBJECT

 public:
  CSensorDlg();

  void LoadFromSettings();
  void StoreToSettings();
  void EnableControls(bool enable);
};

}  // namespace k5w
