/*
 * Vets paths purely as text, without asking the file system whether anything exists. The script's
 * directories and file names get a few tests of their own and then share one scan of their
 * components, where an empty string means accepted and other text is the reason for refusal. The
 * typed destination is instead reduced to one form or rejected without a reason.
 */
#include "install/instpath.h"

namespace inst {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters Windows does not allow in a file or directory name.
bool IsForbidden(char c) {
  return static_cast<unsigned char>(c) < 0x20 ||
         std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

// Splits at both kinds of separator. An empty part passes, so "a\b\" is checked as "a", "b" and
// "".
std::string CheckComponents(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return "the path \"" + std::string(path) + "\" leads out of its directory";
    for (const char c : part) {
      // Tested before IsForbidden, which also knows the colon, so that a drive gets its own
      // message.
      if (c == ':') return "the path \"" + std::string(path) + "\" names a drive";
      if (IsForbidden(c))
        return "the path \"" + std::string(path) + "\" holds a character no file name may hold";
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

std::string CheckScriptDirectory(std::string_view path, bool leadingBackslash) {
  if (leadingBackslash) {
    if (path.empty() || path.front() != '\\') {
      return "the path \"" + std::string(path) + "\" does not start with a backslash";
    }
    path.remove_prefix(1);
  }
  // After the prefix is removed this still catches a second separator, as in "\\server".
  if (!path.empty() && IsSeparator(path.front())) {
    return "the path \"" + std::string(path) + "\" starts at the root of a drive";
  }
  return CheckComponents(path);
}

std::string CheckScriptFileName(std::string_view name) {
  if (name.empty()) return "the file name is empty";
  if (name == "." || name == "..") return "\"" + std::string(name) + "\" is not a file name";
  // CheckComponents would accept a separator as a boundary, so a bare name has to be checked for
  // one first.
  for (const char c : name) {
    if (IsSeparator(c)) return "the file name \"" + std::string(name) + "\" names a directory";
  }
  return CheckComponents(name);
}

std::optional<std::string> NormalizeDestination(std::string_view entered) {
  std::string path(entered);
  // "C:\A\" becomes "C:\A", while "C:\" shrinks to "C:" and fails the length test below.
  if (!path.empty() && path.back() == '\\') path.pop_back();
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() < 4 || !isLetter(path[0]) || path[1] != ':' || path[2] != '\\') return std::nullopt;
  // Starts behind the drive, whose colon IsForbidden would refuse.
  for (size_t i = 3; i < path.size(); ++i) {
    if (IsForbidden(path[i]) || path[i] == '/') return std::nullopt;
  }
  // An empty name between two backslashes names no directory.
  if (path.find("\\\\") != std::string::npos) return std::nullopt;
  return path;
}

bool IsBelow(std::string_view path, std::string_view dir) {
  while (!dir.empty() && dir.back() == '\\') dir.remove_suffix(1);
  // The prefix must end at a component boundary with something behind it: "C:\APPS2\X" is not
  // below "C:\APPS", nor is "C:\APPS\" itself.
  if (dir.empty() || path.size() <= dir.size() + 1 || path[dir.size()] != '\\') return false;
  for (size_t i = 0; i < dir.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(path[i]) != up(dir[i])) return false;
  }
  // The search begins at the backslash that follows `dir`, so a ".." directly behind it is found
  // too.
  return path.substr(dir.size()).find("\\..") == std::string_view::npos;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\') out += '\\';
  out += name;
  return out;
}

}  // namespace inst
