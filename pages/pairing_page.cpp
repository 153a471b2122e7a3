#include "pairing_page.h"

#include "dialog_templates.h"

namespace k5w {

CPair::CPair() : CDialog(Template159()) {}

}  // namespace k5w
