#pragma once

#include "dialog_template.h"

class QWidget;

namespace k5w {

// Builds the Qt widget for one template control as a child of parent, with its text, items
// and flags; hidden controls are created invisible. Placement is left to the dialog.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent);

}  // namespace k5w
