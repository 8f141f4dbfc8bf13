// pngcompare: how many pixels of two drawings of the same pictures differ,
// once both are softened by a pixel, by more than a colour tolerance.
//
//   pngcompare [--fuzz PERCENT] A.png B.png
//   pngcompare [--fuzz PERCENT] DIR-A DIR-B
//
// For each pair (with two directories: every PNG file of DIR-A that DIR-B
// holds under the same name) it prints "NAME DIFFERING PIXELS", NAME being
// the file name, or "NAME cannot compare: REASON". It exits 0 when every
// pair was compared, 1 when one could not be, 2 on a wrong command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/pngcompare/pngdiff.h"

namespace fs = std::filesystem;

namespace {

// The tolerance as a share of the full channel range.
constexpr float kDefaultFuzzPercent = 25;

int Usage() {
  std::fputs("usage: pngcompare [--fuzz PERCENT] A.png B.png | DIR-A DIR-B\n", stderr);
  return 2;
}

// Compares one pair and prints its line; false when it could not.
bool ComparePair(const fs::path& a, const fs::path& b, float tolerance) {
  const std::string name = a.filename().string();
  std::string error;
  const auto first = pngdiff::ReadPng(a.string(), error);
  const auto second = first ? pngdiff::ReadPng(b.string(), error) : std::nullopt;
  if (!first || !second) {
    std::printf("%s cannot compare: %s\n", name.c_str(), error.c_str());
    return false;
  }
  const auto differing = pngdiff::CountDiffering(*first, *second, tolerance);
  if (!differing) {
    std::printf("%s cannot compare: sizes differ (%dx%d and %dx%d)\n", name.c_str(), first->width, first->height,
                second->width, second->height);
    return false;
  }
  std::printf("%s %lld %lld\n", name.c_str(), static_cast<long long>(*differing),
              static_cast<long long>(first->width) * first->height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  float fuzzPercent = kDefaultFuzzPercent;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fuzz" && i + 1 < argc) {
      char* end = nullptr;
      fuzzPercent = std::strtof(argv[++i], &end);
      if (end == argv[i] || (*end != '\0' && *end != '%') || fuzzPercent < 0 || fuzzPercent > 100) return Usage();
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2) return Usage();
  const float tolerance = fuzzPercent * 255 / 100;

  std::error_code ec;
  if (!fs::is_directory(operands[0], ec)) return ComparePair(operands[0], operands[1], tolerance) ? 0 : 1;
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(operands[0], ec)) {
    if (entry.path().extension() == ".png" && fs::exists(fs::path(operands[1]) / entry.path().filename()))
      names.push_back(entry.path().filename());
  }
  if (ec) {
    std::fprintf(stderr, "pngcompare: %s: %s\n", operands[0].c_str(), ec.message().c_str());
    return 1;
  }
  std::sort(names.begin(), names.end());
  bool all = true;
  for (const fs::path& name : names) all &= ComparePair(fs::path(operands[0]) / name, fs::path(operands[1]) / name, tolerance);
  return all ? 0 : 1;
}
