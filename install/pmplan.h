// What the icon step says to Program Manager: the commands, the order in
// which groups and items are taken, and the window size it leaves in
// progman.ini. Portable; the conversation itself is in ddeprog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "install/infscript.h"

namespace inst {

// "x y right bottom 1" for a screen of `width` x `height` pixels: a tenth of
// the screen kept free around Program Manager's window.
std::string ProgmanWindowValue(int width, int height);

// The commands. Every argument is quoted: a group or item name or a path may
// hold a comma or a bracket, which would otherwise end the argument or the
// command and let the text of a script act as a command of its own.
std::string CreateGroupCommand(std::string_view group);
std::string AddItemCommand(std::string_view path, std::string_view item);
inline constexpr std::string_view kExitProgmanCommand = "[exitprogman(1)]";

// One step of the icon dialog: enter a group (creategroup) or add the item of
// a file (additem).
struct IconAction {
  enum Kind { kCreateGroup, kAddItem } kind;
  size_t index;  // group 0 ("A") to 4, or the file's index in the script
};

// The steps in the order the icon dialog takes them: groups A to E in turn,
// each followed by the items of the files whose group letter it is, in
// script order, until every file with the icon flag has been added or no
// group remains. A file whose letter names no group is never taken.
std::vector<IconAction> PlanIcons(const InstallScript& script);

// The number of files with the icon flag.
size_t IconFileCount(const InstallScript& script);

}  // namespace inst
