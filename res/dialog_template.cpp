/*
 * Looks up a template's control by id with a linear scan.
 */
#include "dialog_template.h"

#include <algorithm>

namespace k5w {

const ControlTemplate* DialogTemplate::Find(int controlId) const {
  const auto it = std::find_if(controls.begin(), controls.end(),
                               [controlId](const ControlTemplate& c) { return c.id == controlId; });
  // Points into controls, so changing that vector can invalidate it.
  return it == controls.end() ? nullptr : &*it;
}

}  // namespace k5w
