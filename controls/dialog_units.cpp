/*
 * Turns template sizes into pixels with integer arithmetic. DialogFont picks the font, BaseUnitsOf
 * measures it, and the two Map functions scale by the result.
 */
#include "dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

namespace k5w {
namespace {

constexpr int kQuartersPerBaseX = 4;
constexpr int kEighthsPerBaseY = 8;

// a * b / c rounded to the nearest integer, for non-negative operands.
int MulDiv(int a, int b, int c) {
  // Adding c / 2 before dividing rounds halves up: 7 horizontal units at a base of 6 give (42 + 2)
  // / 4 = 11 for 10.5.
  return (a * b + c / 2) / c;
}

int MapX(int x, DialogBaseUnits units) {
  return MulDiv(x, units.x, kQuartersPerBaseX);
}
int MapY(int y, DialogBaseUnits units) {
  return MulDiv(y, units.y, kEighthsPerBaseY);
}

}  // namespace

// Both divisions truncate: letters 350 pixels wide together give 350 / 26 = 13, then (13 + 1) / 2
// = 7.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average over 52 letters, rounded: (letters / 26 + 1) / 2.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const DialogRect& rect, DialogBaseUnits units) {
  return {MapX(rect.x, units), MapY(rect.y, units), MapX(rect.width, units),
          MapY(rect.height, units)};
}

QSize MapDialogSize(int width, int height, DialogBaseUnits units) {
  return {MapX(width, units), MapY(height, units)};
}

QFont DialogFont(const DialogTemplate& dialogTemplate) {
  QFont font = QApplication::font();
  font.setPointSize(dialogTemplate.fontPointSize);
  return font;
}

}  // namespace k5w
