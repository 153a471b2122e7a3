#pragma once

#include "dialog.h"

namespace k5w {

// The "  Power Settings  " page: power saving and deep sleep.
class CPower : public CDialog {
  Q_OBJECT

 public:
  CPower();

  void LoadFromSettings();
  void StoreToSettings();
};

}  // namespace k5w
