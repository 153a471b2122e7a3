#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "dialog_template.h"

namespace k5w {

// Dialog base units of a font: the average width of the letters A-Z a-z and the font's height.
// A dialog unit is a quarter of the first horizontally and an eighth of the second vertically,
// so a dialog keeps its proportions whatever font it is shown in.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// Pixels for dialog units, rounded to the nearest pixel.
QRect MapDialogRect(const DialogRect& rect, DialogBaseUnits units);
QSize MapDialogSize(int width, int height, DialogBaseUnits units);

// The system dialog face of the templates stands for the application's default font.
QFont DialogFont(const DialogTemplate& dialogTemplate);

}  // namespace k5w
