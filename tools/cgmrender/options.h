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
  bool warnings = false;  // --warnings: list what each picture left out
  // --format: png, pdf or svg; "-o -" writes to standard output.
  std::string format = "png";
};

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;
constexpr int kExitPartial = 3;  // drawn, but elements were left out

extern const char* const kUsage;

// The worse of two exit statuses: a failure outweighs a refusal, which
// outweighs a picture drawn without some of its elements.
constexpr int StatusRank(int s) { return s == kExitFailed ? 3 : s == kExitRefused ? 2 : s == kExitPartial ? 1 : 0; }
constexpr int WorseStatus(int a, int b) { return StatusRank(a) >= StatusRank(b) ? a : b; }

// Parses the arguments after the program name. Returns the options, or
// nothing after setting `error` to what is wrong with them.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
