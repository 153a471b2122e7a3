#include "status_text.h"

namespace k5w {

// Windows lets users open vendor collections such as ours: it refuses one mostly while another
// program holds it for itself alone, otherwise where a policy keeps the user from the device.
std::string NoAccessText(std::string_view unitName, std::string_view node) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an overlapping copy.
  std::string text = "The ";
  text.append(unitName).append(" is plugged in, but Windows refused to open it");
  if (!node.empty()) text.append(" (").append(node).append(")");
  text.append(
          ". Another program may have it open for itself alone: close other programs that set up "
          "the ")
      .append(unitName)
      .append(" and try again. Otherwise this Windows account may not be allowed to use it.");
  return text;
}

}  // namespace k5w
