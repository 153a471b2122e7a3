/*
 * Converts text between UTF-8 and UTF-16, each way in two calls: one measures the result, the next
 * fills a string of that size.
 */
#include "utf16_text.h"

#include <windows.h>

namespace k5w {

// Bytes that are not UTF-8 become U+FFFD, as Windows converts them without MB_ERR_INVALID_CHARS.
std::wstring Utf16FromUtf8(std::string_view text) {
  // The API call fails on a length of 0.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With an explicit length no terminating zero is counted: the two bytes of "é" give 1.
  std::wstring wide(
      static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string narrow(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr,
                                                             0, nullptr, nullptr)),
                     '\0');
  // CP_UTF8 requires the last two arguments to be null.
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow;
}

}  // namespace k5w
