#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace k5w::test {

// Sets an environment variable, or unsets it for nullptr, until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* saved = std::getenv(name)) saved_ = saved;
    Set(value);
  }
  ~ScopedVariable() { Set(saved_ ? saved_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> saved_;
};

// A fresh folder as XDG_CONFIG_HOME while it lives, on the real file system.
class PrivateConfigHome {
 public:
  PrivateConfigHome() = default;
  ~PrivateConfigHome() { std::filesystem::remove_all(dir_); }
  PrivateConfigHome(const PrivateConfigHome&) = delete;
  PrivateConfigHome& operator=(const PrivateConfigHome&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // Where the autostart entry belongs.
  std::filesystem::path Entry() const { return dir_ / "autostart" / "k5w-config.desktop"; }

 private:
  static std::filesystem::path MakeDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "k5w-config-home-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  std::filesystem::path dir_ = MakeDir();
  ScopedVariable variable_{"XDG_CONFIG_HOME", dir_.c_str()};
};

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace k5w::test
