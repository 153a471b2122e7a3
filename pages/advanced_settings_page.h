#pragma once

#include "dialog.h"

namespace k5w {

// The "  Advanced Settings  " page: polling rate, motion sync, click filters and switch modes.
class CSupportDlg : public CDialog {
  Q_OBJECT

 public:
  CSupportDlg();

  void LoadFromSettings();
  void StoreToSettings();
  void EnableControls(bool enable);
};

}  // namespace k5w
