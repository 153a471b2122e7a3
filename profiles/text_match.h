#pragma once

#include <string_view>

namespace k5w {

// ASCII comparison ignoring letter case, for keywords typed on the command line and the program
// names of profile rules.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The text without trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace k5w
