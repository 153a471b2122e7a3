/*
 * Compares text byte by byte and trims it, without allocating or changing the caller's text.
 */
#include "text_match.h"

#include <algorithm>

namespace k5w {

namespace {
// Only A to Z change, so the bytes of a UTF-8 letter such as É must match exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Only spaces count, so a trailing tab stays. "ab" plus two spaces gives end 1 and a view of 2
// characters.
std::string_view TrimTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace k5w
