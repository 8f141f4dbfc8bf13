// Verbs a user performs with the keyboard, the menus and the mouse.
#include <windows.h>

#include <cstdio>
#include <sstream>

#include "tools/wintool/describe.h"
#include "tools/wintool/input.h"
#include "tools/wintool/probeclient.h"
#include "tools/wintool/verbs.h"
#include "tools/wintool/windows.h"

namespace {

struct MenuItem {
  std::string state;  // "enabled" or "grayed", with ",checked"
  std::string id;     // a number, or "popup"
  std::string path;
};

MenuItem FindMenuItem(const std::string& menu, const std::string& path) {
  std::istringstream lines(menu);
  std::string line;
  while (std::getline(lines, line)) {
    size_t first = line.find(' ');
    size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) continue;
    if (line.substr(second + 1) == path) return {line.substr(0, first), line.substr(first + 1, second - first - 1), path};
  }
  throw StepFailure{"no menu item \"" + path + "\""};
}

}  // namespace

int VerbKeys(const Args& args) {
  HWND window = RequireWindow(args[0]);
  std::string error;
  auto strokes = ParseKeys(args[1], error);
  if (!strokes) throw StepFailure{error};
  TypeKeys(window, *strokes);
  std::printf("typed %s into %s\n", Quote(args[1]).c_str(), Quote(args[0]).c_str());
  return 0;
}

int VerbCommand(const Args& args) {
  HWND window = RequireWindow(args[0]);
  auto id = static_cast<WPARAM>(NumberArg(args[1], "command id"));
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  Settle(window);
  std::printf("sent command %u to %s\n", static_cast<unsigned>(id), Quote(args[0]).c_str());
  return 0;
}

// A choice from a menu reaches the window as WM_COMMAND with the item's id
// (WM_SYSCOMMAND from the system menu), after the system has checked that
// the item is not grayed. The viewer sets
// its menu states when its own state changes, not when a menu opens, so the
// state read here is the one a user would meet.
int VerbMenu(const Args& args) {
  HWND window = RequireWindow(args[0]);
  if (!IsWindowEnabled(window)) throw StepFailure{"window \"" + args[0] + "\" is disabled (a dialog is in front of it)"};
  MenuItem item = FindMenuItem(AskProbe(window, kProbeMenu), args[1]);
  if (item.id == "popup") throw StepFailure{"menu item \"" + args[1] + "\" opens a menu, it is no command"};
  if (item.state.rfind("grayed", 0) == 0) throw StepFailure{"menu item \"" + args[1] + "\" is grayed"};
  const auto id = static_cast<WORD>(std::stoi(item.id));
  if (args[1].rfind(std::string(kSystemMenu) + "/", 0) == 0) {
    PostMessageA(window, WM_SYSCOMMAND, id, 0);
  } else {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
  Settle(window);
  std::printf("chose %s (%s) in %s\n", args[1].c_str(), item.id.c_str(), Quote(args[0]).c_str());
  return 0;
}

int VerbMenuState(const Args& args) {
  HWND window = RequireWindow(args[0]);
  std::string menu = AskProbe(window, kProbeMenu);
  if (menu.empty()) throw StepFailure{"window \"" + args[0] + "\" has no menu"};
  std::fputs(menu.c_str(), stdout);
  return 0;
}

// Coordinates are in the window's client area; negative ones count from
// its right and bottom edges (-1 is the last column or row).
POINT ClientPoint(HWND window, const std::string& xText, const std::string& yText) {
  RECT client{};
  GetClientRect(window, &client);
  auto x = static_cast<LONG>(NumberArg(xText, "x")), y = static_cast<LONG>(NumberArg(yText, "y"));
  return {x < 0 ? client.right + x : x, y < 0 ? client.bottom + y : y};
}

int VerbClickAt(const Args& args) {
  HWND window = RequireWindow(args[0]);
  POINT point = ClientPoint(window, args[1], args[2]);
  ClickAt(window, point);
  std::printf("clicked at %ld,%ld in %s\n", point.x, point.y, Quote(args[0]).c_str());
  return 0;
}

int VerbDoubleClickAt(const Args& args) {
  HWND window = RequireWindow(args[0]);
  const POINT point = ClientPoint(window, args[1], args[2]);
  const bool right = args.size() > 3 && args[3] == "right";
  if (args.size() > 3 && !right) throw StepFailure{"the button is \"right\" or left out"};
  DoubleClickAt(window, point, right);
  std::printf("double-clicked %s at %ld,%ld in %s\n", right ? "right" : "left", point.x, point.y,
              Quote(args[0]).c_str());
  return 0;
}

int VerbDrag(const Args& args) {
  HWND window = RequireWindow(args[0]);
  const POINT from = ClientPoint(window, args[1], args[2]);
  const POINT to = ClientPoint(window, args[3], args[4]);
  DragAt(window, from, to);
  std::printf("dragged from %ld,%ld to %ld,%ld in %s\n", from.x, from.y, to.x, to.y, Quote(args[0]).c_str());
  return 0;
}
