// The installer's command line and the choice of the font mapping file.
// Portable.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inst {

// `install [/S] [/D=DIR] [/LOG=FILE] [FILE1 [FILE2]]`. /S installs without
// questions into /D= (the script's default when not given); FILE1 and FILE2
// are the files a starting program asks to be deleted at the end. Options
// compare without regard to case; an argument may be quoted.
struct Options {
  bool silent = false;
  std::string destination;
  std::string log;
  std::vector<std::string> deleteFiles;  // at most two
};

// The options, or the reason the command line is refused.
struct OptionsResult {
  std::optional<Options> options;
  std::string error;
};
OptionsResult ParseOptions(std::string_view commandLine);

// "fontplus.ini" when Palatino and Helvetica-Narrow are installed, else
// "fontttfp.ini" when Book Antiqua and Arial Narrow are, else "font.ini".
std::string ChooseFontFile(const std::function<bool(const char* face)>& installed);

}  // namespace inst
