/*
 * Compares current and applied settings in their encoded form and passes the outcome to a
 * replaceable handler, skipped while none is set.
 */
#include <utility>

#include "settings_record.h"

namespace k5w {

namespace {
std::function<void(bool)> g_applyButtonHandler;
}

void SetApplyButtonHandler(std::function<void(bool enable)> handler) {
  g_applyButtonHandler = std::move(handler);
}

void RefreshApplyButton() {
  const bool differ = EncodeForCompare(g_settings) != EncodeForCompare(g_appliedSettings);
  if (g_applyButtonHandler) g_applyButtonHandler(differ);
}

}  // namespace k5w
