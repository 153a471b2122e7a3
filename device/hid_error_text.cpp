/*
 * Builds the text for an error code from its number and, where a small table has an entry, a
 * meaning in brackets.
 */
#include "hid_error_text.h"

#include <algorithm>
#include <iterator>

namespace k5w {

namespace {
struct ErrorMeaning {
  HidError error;
  const char* meaning;
};

// The codes the backends produce (see the errno mapping of the hidapi backend).
constexpr ErrorMeaning kMeanings[] = {
    {hid_error::kFileNotFound, "no such device"},
    {hid_error::kAccessDenied, "access denied"},
    {hid_error::kNotReady, "not ready"},
    {hid_error::kCrc, "damaged transfer"},
    {hid_error::kWriteFault, "the transfer failed midway"},
    {hid_error::kGenFailure, "general failure"},
    {hid_error::kInvalidParameter, "request refused as malformed"},
    {hid_error::kDeviceNotConnected, "device not connected"},
    {hid_error::kFunctionFailed, "the device refused the request"},
};
}  // namespace

std::string HidErrorText(HidError error) {
  const std::string code = "error " + std::to_string(error);
  // Compares only the error member; the result points into the static table, or at its end when
  // nothing matches.
  const auto* found = std::ranges::find(kMeanings, error, &ErrorMeaning::error);
  // Success has no entry either, so 0 gives just "error 0".
  if (found == std::end(kMeanings)) return code;
  return code + " (" + found->meaning + ")";
}

}  // namespace k5w
