/*
 * Turns the script's files and groups into Program Manager command strings and an ordered list of
 * icon steps. The plan holds indexes into the script's tables rather than names, so those tables
 * must keep their order while a plan is in use.
 */
#include "install/pmplan.h"

namespace inst {

std::string ProgmanWindowValue(int width, int height) {
  // The integer divisions round down: 1024 x 768 gives "102 76 922 616 1".
  return std::to_string(width / 10) + " " + std::to_string(height / 10) + " " +
         std::to_string(width - width / 10) + " " + std::to_string(height - 2 * (height / 10)) + " 1";
}

namespace {
// Double quotes cannot occur: the script's fields end at one, and Windows
// paths cannot hold one.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

std::string CreateGroupCommand(std::string_view group) { return "[creategroup(" + Quoted(group) + ")]"; }

std::string AddItemCommand(std::string_view path, std::string_view item) {
  return "[additem(" + Quoted(path) + "," + Quoted(item) + "," + Quoted(path) + ",0)]";
}

size_t IconFileCount(const InstallScript& script) {
  size_t count = 0;
  for (const FileInfo& f : script.files) count += f.icon ? 1 : 0;
  return count;
}

std::vector<IconAction> PlanIcons(const InstallScript& script) {
  std::vector<IconAction> plan;
  const size_t wanted = IconFileCount(script);
  size_t added = 0;
  for (size_t g = 0; g < script.groups.size() && added < wanted; ++g) {
    if (!script.groups[g].defined) continue;
    // A defined group is entered even when no file carries its letter, as long as icons remain to
    // be added.
    plan.push_back({IconAction::kCreateGroup, g});
    const char letter = static_cast<char>('A' + g);
    for (size_t i = 0; i < script.files.size(); ++i) {
      const FileInfo& f = script.files[i];
      if (f.icon && f.group == letter) {
        plan.push_back({IconAction::kAddItem, i});
        ++added;
      }
    }
  }
  return plan;
}

}  // namespace inst
