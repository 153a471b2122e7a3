/*
 * Renders the label into an image and compares it pixel by pixel with one colour, so a single
 * stray pixel, at an edge or from text, fails the test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "skin_static.h"

namespace k5w {
namespace {

// True when every pixel of the control's picture has the colour.
bool FilledWith(CSkinStatic& label, const QColor& colour) {
  const QImage image = label.grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != colour) return false;
    }
  }
  // A null image has no pixels to loop over and would otherwise count as filled.
  return !image.isNull();
}

TEST(SkinStaticTest, FillsItsWholeAreaWithTheDefaultColour) {
  CSkinStatic label;
  label.resize(23, 12);
  EXPECT_TRUE(FilledWith(label, QColor(240, 240, 240)));
}

TEST(SkinStaticTest, FillsItsWholeAreaWithTheOwnersColourAndNoText) {
  CSkinStatic label;
  label.setText("text is never drawn");
  label.resize(23, 12);
  for (const QColor& colour : {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)}) {
    // Set directly on the control; the next grab() paints with it.
    label.m_backColor = colour;
    EXPECT_TRUE(FilledWith(label, colour)) << colour.name().toStdString();
  }
}

}  // namespace
}  // namespace k5w
