#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace k5w::test {

// A fresh directory of this user as XDG_RUNTIME_DIR; the variable is put back afterwards.
class RuntimeDirFixture : public ::testing::Test {
 protected:
  RuntimeDirFixture() {
    if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) saved_ = saved;
    std::string pattern = (std::filesystem::temp_directory_path() / "k5w-runtime-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  ~RuntimeDirFixture() override {
    std::filesystem::remove_all(dir_);
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Points XDG_RUNTIME_DIR at a directory this user does not own.
  void UseDirectoryOfAnotherUser() {
    if (getuid() != 0) {
      setenv("XDG_RUNTIME_DIR", "/", 1);
      return;
    }
    ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
  }

  static constexpr uid_t kNobody = 65534;
  std::string dir_;

 private:
  std::optional<std::string> saved_;
};

}  // namespace k5w::test
