// mklib: builds a document library from a manifest, writes the demo and
// benchmark libraries, and lists the contents of library files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"
#include "tools/mklib/inspect.h"

namespace {

constexpr const char* kUsage =
    "usage: mklib [--afm-dir DIR] MANIFEST.json TARGET-DIR\n"
    "       mklib [--afm-dir DIR] --demo TARGET-DIR\n"
    "       mklib [--afm-dir DIR] --large-docs N TARGET-DIR\n"
    "       mklib [--afm-dir DIR] --large-pages N TARGET-DIR\n"
    "       mklib --inspect LIBRARY-DIR | CDMASTER.QDI | DOCUMENT.DOC\n";

// Turns BuildLibrary's message, empty on success, into the exit code.
int Build(const Manifest& m, const std::string& target, const BuildOptions& options) {
  const std::string problem = BuildLibrary(m, target, options);
  if (!problem.empty()) {
    std::fprintf(stderr, "mklib: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}

int Count(const std::string& text) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number from 1 to 65256; anything else gives 0, which the caller
  // treats as an error. "12x" stops before the end, an empty text converts to 0, and an
  // overflowing one becomes the largest long and exceeds the limit.
  return (*end == 0 && n > 0 && n <= 16314 * 4) ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  BuildOptions options;
  // The option is recognised only in front. Removing it lets the tests below count the remaining
  // arguments as if it had not been given.
  if (args.size() >= 2 && args[0] == "--afm-dir") {
    options.afmDir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() == 2 && args[0] == "--inspect") return Inspect(args[1], std::cout, std::cerr);
  if (args.size() == 2 && args[0] == "--demo") return Build(DemoManifest(), args[1], options);
  if (args.size() == 3 && (args[0] == "--large-docs" || args[0] == "--large-pages")) {
    const int n = Count(args[1]);
    if (n == 0) {
      std::fprintf(stderr, "mklib: %s is not a positive count\n", args[1].c_str());
      return 2;
    }
    return Build(args[0] == "--large-docs" ? LargeDocsManifest(n) : LargePagesManifest(n), args[2], options);
  }
  // An unknown option in first place falls through to the usage text instead of being opened as a
  // manifest. Exit code 2 stands for wrong arguments, 1 for work that failed.
  if (args.size() == 2 && !args[0].starts_with("--")) {
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "mklib: cannot read %s\n", args[0].c_str());
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    // Both separators are accepted. "docs/lib.json" gives the base directory "docs", and a bare
    // file name gives the current directory.
    const std::string::size_type slash = args[0].find_last_of("/\\");
    const std::string baseDir = slash == std::string::npos ? "." : args[0].substr(0, slash);
    std::optional<Manifest> m = ParseManifest(text.str(), baseDir, error);
    if (!m) {
      std::fprintf(stderr, "mklib: %s\n", error.c_str());
      return 1;
    }
    return Build(*m, args[1], options);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
