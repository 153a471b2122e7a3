#pragma once

#include "dialog_template.h"

// The dialog templates of the tool, by resource id.
namespace k5w {

const DialogTemplate& Template102();  // main window
const DialogTemplate& Template135();  // Basic Settings page
const DialogTemplate& Template139();  // Button Mapping page
const DialogTemplate& Template140();  // Advanced Settings page
const DialogTemplate& Template150();  // FIXED CPI pop-up
const DialogTemplate& Template152();  // KEYBOARD KEY pop-up
const DialogTemplate& Template159();  // Pairing page
const DialogTemplate& Template161();  // Power Settings page

}  // namespace k5w
