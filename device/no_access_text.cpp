#include "status_text.h"

namespace k5w {

std::string NoAccessText(std::string_view unitName, std::string_view node) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an overlapping copy.
  std::string text = "The ";
  text.append(unitName).append(" is plugged in, but this user may not open it");
  if (!node.empty()) text.append(" (").append(node).append(")");
  text.append(". Install the udev rule 70-k5w-config.rules (see the README) and plug the ")
      .append(unitName)
      .append(" in again.");
  return text;
}

}  // namespace k5w
