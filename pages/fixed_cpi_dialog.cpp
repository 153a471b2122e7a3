#include "fixed_cpi_dialog.h"

#include "dialog_templates.h"

namespace k5w {

CFixedCPI::CFixedCPI() : CDialog(Template150()) {}

}  // namespace k5w
