#include "advanced_settings_page.h"

#include "dialog_templates.h"

namespace k5w {

CSupportDlg::CSupportDlg() : CDialog(Template140()) {}

void CSupportDlg::LoadFromSettings() {}
void CSupportDlg::StoreToSettings() {}
void CSupportDlg::EnableControls(bool) {}

}  // namespace k5w
