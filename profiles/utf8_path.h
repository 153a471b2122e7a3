#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace k5w {

// A path from a UTF-8 file name as k5wctl takes it from its arguments. A path made from a plain
// std::string would convert the name in the C library's code page on Windows, not as UTF-8.
inline std::filesystem::path Utf8Path(std::string_view name) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

}  // namespace k5w
