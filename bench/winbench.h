// What the Win32 benchmarks share: timing, the median, a message box that
// prints instead of waiting, and a fresh temporary directory.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The viewer's message boxes, printed on stderr; a benchmark never waits.
inline int PrintedBox(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "benchmark: %s\n", text);
  return IDOK;
}

// A new empty directory under TEMP.
inline std::string TempDirectory() {
  char base[MAX_PATH], dir[MAX_PATH];
  GetTempPathA(sizeof base, base);
  GetTempFileNameA(base, "bch", 0, dir);
  DeleteFileA(dir);
  CreateDirectoryA(dir, nullptr);
  return dir;
}

}  // namespace bench
