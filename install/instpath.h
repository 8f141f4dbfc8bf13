// Paths of the installer: the checks that keep every file the script names
// inside the distribution and the destination directories, the rule for the
// destination the user types, and joining. Portable; paths use backslashes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inst {

// Why a directory path of the script is refused, or "" when it stays below
// the directory it is joined to: no drive, no "..", no character a file name
// cannot hold. A leading backslash is refused unless `leadingBackslash`
// (the form of the directories section, whose paths are appended to the
// destination).
std::string CheckScriptDirectory(std::string_view path, bool leadingBackslash);

// Why a file name of the script is refused, or "": a bare name, without
// directory, drive or wildcard.
std::string CheckScriptFileName(std::string_view name);

// The destination as the installer keeps it: a final backslash removed; at
// least four characters before that, beginning with a drive letter, a colon
// and a backslash, and holding no character a path cannot hold. Nullopt when
// the entry is not a valid destination.
std::optional<std::string> NormalizeDestination(std::string_view entered);

// True when the full path `path` names something inside the directory `dir`
// (also a full path), compared without regard to case as Windows does.
bool IsBelow(std::string_view path, std::string_view dir);

// `dir` and `name` with one backslash between them ("" + name is name).
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace inst
