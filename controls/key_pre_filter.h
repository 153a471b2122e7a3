#pragma once

namespace k5w {

// Installs, once per application, the filter that offers every key-down to the dialogs
// around the widget that receives it, innermost first, through CDialog::PreTranslateKey.
void InstallKeyPreFilter();

}  // namespace k5w
