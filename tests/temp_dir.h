#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace k5w::test {

// A new, empty folder in the system's temporary folder, removed with all it holds at the end.
// Made with std::filesystem alone, so that tests run the same on Linux and Windows.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix) {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory is false when the name is taken: draw another.
    do {
      path_ = base / (std::string(prefix) + "-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace k5w::test
