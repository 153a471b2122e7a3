#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace k5w::test {

// Points %LOCALAPPDATA% at folder while it lives, or unsets it for nullopt; puts it back after.
// The variable changes for the programs this process starts, too.
class LocalAppDataOverride {
 public:
  explicit LocalAppDataOverride(const std::optional<std::filesystem::path>& folder) {
    if (const wchar_t* value = _wgetenv(L"LOCALAPPDATA")) saved_ = value;
    Set(folder ? folder->wstring() : L"");
  }
  ~LocalAppDataOverride() { Set(saved_.value_or(L"")); }
  LocalAppDataOverride(const LocalAppDataOverride&) = delete;
  LocalAppDataOverride& operator=(const LocalAppDataOverride&) = delete;

  // The value before, which every Windows session sets to the folder Windows records for it.
  const std::optional<std::wstring>& saved() const { return saved_; }

 private:
  // An empty value removes the variable.
  static void Set(const std::wstring& value) { _wputenv((L"LOCALAPPDATA=" + value).c_str()); }

  std::optional<std::wstring> saved_;
};

}  // namespace k5w::test
