#include "profile_name.h"

#include <optional>

#include "quoted_text.h"

namespace k5w {

namespace {
// Backslashes are kept out too, by the check of Escaped below.
constexpr std::string_view kRefusedCharacters = "/:*?\"<>|";

std::optional<std::string> NameFault(std::string_view name) {
  if (name.empty()) return "a profile name cannot be empty";
  if (name.size() > kMaxProfileNameBytes) {
    return "a profile name has at most " + std::to_string(kMaxProfileNameBytes) + " bytes";
  }
  // Escaped leaves a name alone unless it holds a control character, a backslash or bytes that
  // are no UTF-8.
  if (Escaped(name) != name) {
    return "a profile name cannot hold control characters, backslashes or bytes that are no "
           "UTF-8";
  }
  if (name.find_first_of(kRefusedCharacters) != std::string_view::npos) {
    return "a profile name cannot hold any of " + std::string(kRefusedCharacters) + " \\";
  }
  if (name.front() == '.') return "a profile name cannot begin with a dot";
  if (name.back() == '.' || name.back() == ' ') {
    return "a profile name cannot end with a dot or a blank";
  }
  return std::nullopt;
}
}  // namespace

Parsed<std::string> ProfileFileName(std::string_view name) {
  if (std::optional<std::string> fault = NameFault(name)) {
    return InputError{Quoted(name) + " cannot be a profile name: " + *fault};
  }
  return std::string(name) + std::string(kProfileExtension);
}

Parsed<std::string> ProfileNameOfFile(std::string_view fileName) {
  if (!fileName.ends_with(kProfileExtension)) return InputError{"not a profile file"};
  const std::string_view name = fileName.substr(0, fileName.size() - kProfileExtension.size());
  if (std::optional<std::string> fault = NameFault(name)) return InputError{*fault};
  return std::string(name);
}

}  // namespace k5w
