#include "glob_match.h"

#include "text_match.h"

namespace k5w {

// The classic matcher with one point to go back to: when a byte fails, the last "*" takes one
// byte more of the text and the rest of the pattern is tried again from there. A later "*"
// replaces the earlier one's point, since whatever the earlier one could still take, the later
// one can take as well.
bool GlobMatches(std::string_view pattern, std::string_view text) {
  size_t p = 0;
  size_t t = 0;
  size_t star = std::string_view::npos;
  size_t starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starText = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || EqualsIgnoringCase(pattern.substr(p, 1), text.substr(t, 1)))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace k5w
