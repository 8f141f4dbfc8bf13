// The command line of cgmrender.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class Mode { kRender, kList, kDump, kHelp };

struct Options {
  Mode mode = Mode::kRender;
  std::string input;
  std::string output;  // prefix of OUT-<n>.png
  // With --outdir: every input, each drawn to DIR\<name>-<n>.png.
  std::vector<std::string> inputs;
  std::string outdir;
  int picture = 0;     // 0: every picture
  int width = 0;       // 0: not given
  int zoom = 0;        // percent; 0: not given
  // --format: png, pdf or svg; "-o -" writes to standard output.
  std::string format = "png";
};

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;

extern const char* const kUsage;

// The worse of two exit statuses: a failure outweighs a refusal.
constexpr int WorseStatus(int a, int b) { return a == kExitFailed || b == kExitFailed ? kExitFailed : a > b ? a : b; }

// Parses the arguments after the program name. Returns the options, or
// nothing after setting `error` to what is wrong with them.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
