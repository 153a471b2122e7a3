#pragma once

#include <string_view>

namespace k5w {

// Whether text matches pattern as a shell matches a file name: "*" stands for any run of
// characters (none too), "?" for any one byte, every other byte for itself, ASCII letters in either
// case: KWin gives X11 classes in lower case ("firefox" for X11's "Firefox"), so that a rule made
// on one desktop holds on the other. There is no escape, no class in brackets and no special path
// separator: a program's class has none of these. Time grows with the pattern's length times the
// text's.
bool GlobMatches(std::string_view pattern, std::string_view text);

}  // namespace k5w
