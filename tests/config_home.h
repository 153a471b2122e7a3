#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scoped_variable.h"
#include "temp_dir.h"

namespace k5w::test {

// A fresh folder as XDG_CONFIG_HOME while it lives, on the real file system.
class PrivateConfigHome {
 public:
  const std::filesystem::path& Dir() const { return dir_.path(); }
  // Where the autostart entry belongs.
  std::filesystem::path Entry() const { return Dir() / "autostart" / "k5w-config.desktop"; }

 private:
  TempDir dir_{"k5w-config-home"};
  ScopedVariable variable_{"XDG_CONFIG_HOME", dir_.path().c_str()};
};

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace k5w::test
