// How long the library builder takes for the benchmark libraries. Prints
// one line per figure as "name: value unit".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The caller's manifest argument is complete before the clock starts, so the figure covers
// BuildLibrary alone. A failed build prints its error instead of a time.
bool Time(const char* name, const Manifest& manifest, const std::filesystem::path& target) {
  auto start = std::chrono::steady_clock::now();
  std::string error = BuildLibrary(manifest, target.string(), BuildOptions{});
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!error.empty()) {
    std::fprintf(stderr, "mklibbench: %s: %s\n", name, error.c_str());
    return false;
  }
  std::printf("%s: %.2f s\n", name, seconds);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int documents = argc > 1 ? std::atoi(argv[1]) : 16000;
  const int pages = argc > 2 ? std::atoi(argv[2]) : 2000;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "mklibbench";
  // The directory name is fixed, so leftovers of an interrupted run are deleted before anything is
  // timed.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A failure of the first build skips the second. Each library has its own subdirectory, and the
  // scratch directory is removed below whether or not the builds succeeded.
  bool ok = Time("mklib_large_docs", LargeDocsManifest(documents), dir / "docs") &&
            Time("mklib_large_pages", LargePagesManifest(pages), dir / "pages");
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
