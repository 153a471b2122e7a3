/*
 * Checks the conversion of dialog units to pixels at three levels: the arithmetic with fixed base
 * units, the base units measured from a font, and whole dialogs built from templates. The dialog
 * tests compare real widget geometry with template rectangles, either by proportion or through the
 * mapping functions that the first test pins to literal numbers. Fonts and widgets need a
 * QApplication to exist before the tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

#include "dialog.h"
#include "dialog_templates.h"
#include "dialog_units.h"

namespace k5w {
namespace {

TEST(DialogUnitsTest, MapsQuartersOfTheWidthAndEighthsOfTheHeightRounded) {
  const DialogBaseUnits units{6, 13};
  // 344 * 6 / 4 = 516; 50 * 13 / 8 = 81.25; 41 * 6 / 4 = 61.5 rounds up; 14 * 13 / 8 = 22.75.
  EXPECT_EQ(MapDialogRect({344, 50, 41, 14}, units), QRect(516, 81, 62, 23));
  // Even one unit covers pixels: 6 / 4 = 1.5 and 13 / 8 = 1.625 both round up to 2. Below, 595.5
  // becomes 596 and 222.625 becomes 223.
  EXPECT_EQ(MapDialogRect({0, 0, 1, 1}, units), QRect(0, 0, 2, 2));
  EXPECT_EQ(MapDialogSize(397, 137, units), QSize(596, 223));
}

TEST(DialogUnitsTest, BaseUnitsAreTheRoundedAverageLetterWidthAndTheFontHeight) {
  QFont font = QApplication::font();
  font.setPointSize(8);
  const QFontMetrics metrics(font);
  int total = 0;
  for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1)) {
    total += metrics.horizontalAdvance(c) + metrics.horizontalAdvance(c.toLower());
  }
  const DialogBaseUnits units = BaseUnitsOf(font);
  // Rounding to a whole pixel moves the mean of the 52 letters by at most 0.5; the tiny extra
  // absorbs floating-point error at an exact half.
  EXPECT_NEAR(units.x, total / 52.0, 0.5 + 1e-9);
  EXPECT_EQ(units.y, metrics.height());
}

TEST(DialogUnitsTest, TemplatesUseTheApplicationFontAtTheirSize) {
  const QFont font = DialogFont(Template150());
  EXPECT_EQ(font.family(), QApplication::font().family());
  EXPECT_EQ(font.pointSize(), 8);
}

// A dialog's controls keep their place relative to the whole dialog in any font size.
TEST(DialogUnitsTest, DialogsKeepTheTemplateProportionsInTwoFontSizes) {
  DialogTemplate large = Template150();
  large.fontPointSize = 16;
  const CDialog small(Template150());
  const CDialog big(large);
  // Without this, two dialogs that both ignored the font size would still pass the proportion
  // checks.
  EXPECT_GT(big.width(), small.width() * 3 / 2);
  for (const CDialog* dialog : {&small, &big}) {
    const DialogTemplate& t = dialog->Template();
    SCOPED_TRACE(t.fontPointSize);
    const double sx = double(dialog->width()) / t.width;
    const double sy = double(dialog->height()) / t.height;
    for (int id : {1063, 1044, 1077, 1078, 1079, 1039}) {
      const DialogRect& r = t.Find(id)->rect;
      const QRect px = dialog->Control(id)->geometry();
      // The scale comes from a dialog size in whole pixels and each value is itself a whole pixel,
      // so an exact match can't be expected.
      EXPECT_NEAR(px.x(), r.x * sx, 1.5) << id;
      EXPECT_NEAR(px.y(), r.y * sy, 1.5) << id;
      EXPECT_NEAR(px.width(), r.width * sx, 1.5) << id;
      EXPECT_NEAR(px.height(), r.height * sy, 1.5) << id;
    }
  }
}

TEST(DialogUnitsTest, ControlsSitAtTheirConvertedRectangles) {
  const CDialog dialog(Template161());
  const DialogBaseUnits units = BaseUnitsOf(dialog.font());
  EXPECT_EQ(dialog.size(), MapDialogSize(311, 177, units));
  EXPECT_EQ(dialog.Edit(1017)->geometry(), MapDialogRect({88, 40, 28, 14}, units));
  EXPECT_EQ(dialog.CheckBox(1029)->geometry(), MapDialogRect({30, 82, 75, 10}, units));
  // A drop-down list keeps the closed height of its kind; its template height is the open list.
  const QRect list = dialog.Combo(1073)->geometry();
  EXPECT_EQ(list.topLeft(), MapDialogRect({105, 142, 102, 55}, units).topLeft());
  EXPECT_EQ(list.width(), MapDialogRect({105, 142, 102, 55}, units).width());
  EXPECT_LT(list.height(), MapDialogRect({105, 142, 102, 55}, units).height());
}

}  // namespace
}  // namespace k5w
