#include "button_mapping_page.h"

#include "dialog_templates.h"

namespace k5w {

CMouseSet::CMouseSet() : CDialog(Template139()) {}

void CMouseSet::LoadFromSettings() {}

}  // namespace k5w
