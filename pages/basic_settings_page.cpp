#include "basic_settings_page.h"

#include "dialog_templates.h"

namespace k5w {

CSensorDlg::CSensorDlg() : CDialog(Template135()) {}

void CSensorDlg::LoadFromSettings() {}
void CSensorDlg::StoreToSettings() {}
void CSensorDlg::EnableControls(bool) {}

}  // namespace k5w
