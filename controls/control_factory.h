#pragma once

#include "dialog_template.h"

class QWidget;

namespace k5w {

// Builds the Qt widget for one template control as a child of parent, with its text, items,
// flags and accessible name; hidden controls are created invisible. Placement and captions are
// left to the dialog.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent);

}  // namespace k5w
