// A scratch directory per test, removed afterwards, for tests that write
// libraries and files.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

// A unique suffix, so that test runs at the same time (several build trees)
// never share a scratch directory.
inline std::string UniqueSuffix() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::to_string(std::random_device{}()) + "_" + std::to_string(ticks);
}

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("mklib_test_" + name + "_" + UniqueSuffix())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
