/*
 * Turns the command line into an options record and chooses a font settings file by probing for
 * installed faces. ParseOptions works through the split arguments in order and gives up at the
 * first bad option, returning an error text in place of the options.
 */
#include "install/instopts.h"

namespace inst {
namespace {

// Blank-separated arguments; double quotes group blanks into an argument and
// are removed.
std::vector<std::string> SplitArguments(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string arg;
    bool quoted = false;
    // Quotes may open inside an argument, so /D="C:\My Dir" becomes /D=C:\My Dir. An unclosed
    // quote runs to the end of the line.
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else {
        arg += line[i];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(text[i]) != up(prefix[i])) return false;
  }
  return true;
}

}  // namespace

OptionsResult ParseOptions(std::string_view commandLine) {
  Options o;
  for (const std::string& arg : SplitArguments(commandLine)) {
    if (arg.empty() || arg[0] != '/') {
      // Arguments past the second one without a slash are dropped without an error.
      if (o.deleteFiles.size() < 2) o.deleteFiles.push_back(arg);
    } else if (arg.size() == 2 && StartsWithNoCase(arg, "/S")) {
      // The exact length matters: /SILENT falls through to the unknown-option error.
      o.silent = true;
    } else if (StartsWithNoCase(arg, "/D=")) {
      o.destination = arg.substr(3);
    } else if (StartsWithNoCase(arg, "/LOG=")) {
      o.log = arg.substr(5);
      if (o.log.empty()) return {std::nullopt, "/LOG= names no file"};
    } else {
      return {std::nullopt, "unknown option " + arg + " (use /S, /D=DIR, /LOG=FILE)"};
    }
  }
  return {o, ""};
}

std::string ChooseFontFile(const std::function<bool(const char* face)>& installed) {
  // Both faces of a pair are needed, and this pair wins when all four are installed.
  if (installed("Palatino") && installed("Helvetica-Narrow")) return "fontplus.ini";
  if (installed("Book Antiqua") && installed("Arial Narrow")) return "fontttfp.ini";
  return "font.ini";
}

}  // namespace inst
