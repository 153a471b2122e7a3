#include "power_settings_page.h"

#include "dialog_templates.h"

namespace k5w {

CPower::CPower() : CDialog(Template161()) {}

void CPower::LoadFromSettings() {}
void CPower::StoreToSettings() {}

}  // namespace k5w
