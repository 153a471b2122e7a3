#pragma once

#include <string>
#include <string_view>

namespace k5w {

// Windows names files and devices in UTF-16; the program's own strings are UTF-8.
std::wstring Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::wstring_view text);

}  // namespace k5w
