/*
 * Describes a pop-up with a slider and a number box for X and for Y, in a table built once on the
 * first call.
 */
#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {

const DialogTemplate& Template150() {
  using namespace tpl;
  // "X:" and "Y:" are plain labels tied to no control, so the slider and the box of a row both
  // carry the accessible name.
  static const DialogTemplate kTemplate{
      150,
      397,
      137,
      "FIXED CPI",
      kCaption,
      8,
      {
          CheckBox(1063, "X/Y Settings", {10, 17, 54, 10}),
          Label(1044, "X:", {11, 55, 12, 8}),
          Named(Slider(1077, {27, 51, 300, 15}), "CPI X"),
          Named(NumberEdit(1078, {344, 50, 41, 14}), "CPI X"),
          Label(1045, "Y:", {11, 74, 12, 8}),
          Named(Slider(1080, {27, 70, 300, 15}), "CPI Y"),
          Named(NumberEdit(1079, {344, 69, 41, 14}), "CPI Y"),
          PushButton(1039, "OK", {336, 108, 50, 14}),
      },
  };
  return kTemplate;
}

}  // namespace k5w
