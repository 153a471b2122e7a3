/*
 * Describes a child page of three push buttons, of which only "Pair Dongle" is created visible;
 * the table is built once, on the first call.
 */
#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {

const DialogTemplate& Template159() {
  using namespace tpl;
  static const DialogTemplate kTemplate{
      159,
      311,
      177,
      "",
      kChildDialog,
      8,
      {
          PushButton(1025, "Pair Dongle", {44, 38, 82, 15}),
          PushButton(1043, "Pair Default", {149, 141, 88, 15}, kHidden),
          PushButton(1039, "Get pair data", {45, 142, 79, 14}, kHidden),
      },
  };
  return kTemplate;
}

}  // namespace k5w
