// Verbs on the controls of a window or dialog. Each acts as the control
// would on a user's action: a button is pressed with BM_CLICK, which runs
// the button's own press and release and so its notification; a list takes
// the selection with LB_SETCURSEL (a list of several selections has the
// item's selection turned over) and tells its parent LBN_SELCHANGE (and
// LBN_DBLCLK for a double click), exactly the notifications its own mouse
// handling sends. Actions are posted: a button that opens a modal dialog
// must not hold the driver until that dialog closes.
#include <windows.h>

#include <cstdio>
#include <sstream>

#include "tools/wintool/describe.h"
#include "tools/wintool/input.h"
#include "tools/wintool/probeclient.h"
#include "tools/wintool/verbs.h"
#include "tools/wintool/windows.h"

namespace {

struct ListItem {
  int index = -1;
  std::string text;
};

std::string ControlName(HWND control) {
  return "id=" + std::to_string(static_cast<short>(GetDlgCtrlID(control))) + " " + Quote(WindowText(control));
}

// A control the user can reach: it and its window are enabled.
HWND RequireUsableControl(HWND window, const std::string& name) {
  if (!IsWindowEnabled(window))
    throw StepFailure{"window \"" + WindowText(window) + "\" is disabled (a dialog is in front of it)"};
  HWND control = RequireControl(window, name);
  if (!IsWindowEnabled(control)) throw StepFailure{"control " + ControlName(control) + " is disabled"};
  return control;
}

// The items of a list control, read by the probe from the window's
// description: the lines under the control's own line.
std::vector<ListItem> ListItems(HWND window, HWND list) {
  if (!IsListClass(ClassName(list))) throw StepFailure{"control " + ControlName(list) + " is no list"};
  std::istringstream lines(AskProbe(window, kProbeWindow));
  const std::string head = "id=" + std::to_string(static_cast<short>(GetDlgCtrlID(list))) + " class=";
  std::vector<ListItem> items;
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    item=", 0) != 0) {
      inside = line.rfind(head, 0) == 0;
      continue;
    }
    if (!inside) continue;
    ListItem item;
    item.index = std::stoi(line.substr(9));
    size_t text = line.find(" text=");
    if (auto unquoted = text == std::string::npos ? std::nullopt : Unquote(line.substr(text + 6)))
      item.text = *unquoted;
    items.push_back(item);
  }
  return items;
}

// An item by its whole text, else by its index when a number is asked for,
// else the first item that contains the words asked for. The whole text
// comes first because some lists hold numbers (chapter labels).
ListItem FindItem(HWND window, HWND list, const std::string& wanted) {
  std::vector<ListItem> items = ListItems(window, list);
  for (const ListItem& item : items)
    if (item.text == wanted) return item;
  char* end = nullptr;
  long index = std::strtol(wanted.c_str(), &end, 10);
  if (!wanted.empty() && *end == '\0') {
    if (index >= 0 && static_cast<size_t>(index) < items.size()) return items[static_cast<size_t>(index)];
  } else {
    for (const ListItem& item : items)
      if (item.text.find(wanted) != std::string::npos) return item;
  }
  throw StepFailure{"no item \"" + wanted + "\" in " + ControlName(list) + " (" + std::to_string(items.size()) +
                    " items)"};
}

void Notify(HWND list, WORD code) {
  PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), code), reinterpret_cast<LPARAM>(list));
}

// A click on an item also gives the list the focus; in a dialog the dialog
// manager moves it, so that a following Tab goes on from the list.
ListItem SelectItem(HWND window, HWND list, const std::string& wanted) {
  ListItem item = FindItem(window, list, wanted);
  if (ClassName(window) == "#32770") PostMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
  DWORD_PTR result = 0;
  // A click in a standard list of several selections turns the item's
  // selection over and leaves the others as they were.
  const LONG style = GetWindowLongA(list, GWL_STYLE);
  if (ClassName(list) == "ListBox" && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
    SendMessageTimeoutA(list, LB_GETSEL, static_cast<WPARAM>(item.index), 0, SMTO_NORMAL, 5000, &result);
    const BOOL select = result > 0 ? FALSE : TRUE;
    SendMessageTimeoutA(list, LB_SETSEL, select, item.index, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutA(list, LB_SETCARETINDEX, static_cast<WPARAM>(item.index), FALSE, SMTO_NORMAL, 5000,
                        &result);
  } else {
    SendMessageTimeoutA(list, LB_SETCURSEL, static_cast<WPARAM>(item.index), 0, SMTO_NORMAL, 5000, &result);
  }
  Notify(list, LBN_SELCHANGE);
  Settle(window);
  return item;
}

LRESULT CheckState(HWND button) {
  DWORD_PTR state = 0;
  SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_NORMAL, 5000, &state);
  return static_cast<LRESULT>(state);
}

}  // namespace

int VerbClick(const Args& args) {
  HWND window = RequireWindow(args[0]);
  HWND control = RequireUsableControl(window, args[1]);
  const std::string name = ControlName(control);
  if (ClassName(control) == "Button") {
    PostMessageA(control, BM_CLICK, 0, 0);
    Settle(window);
  } else {
    // Other controls take a real click at their centre.
    RECT r{};
    GetWindowRect(control, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(window, &centre);
    ClickAt(window, centre);
  }
  std::printf("clicked %s in %s\n", name.c_str(), Quote(args[0]).c_str());
  return 0;
}

int VerbDoubleClick(const Args& args) {
  HWND window = RequireWindow(args[0]);
  HWND list = RequireUsableControl(window, args[1]);
  const std::string name = ControlName(list);
  std::string seen = "the selection";
  if (args.size() > 2) {
    ListItem item = SelectItem(window, list, args[2]);
    seen = "item " + std::to_string(item.index) + " " + Quote(item.text);
  } else if (!IsListClass(ClassName(list))) {
    throw StepFailure{"control " + ControlName(list) + " is no list"};
  }
  Notify(list, LBN_DBLCLK);
  Settle(window);
  std::printf("double-clicked %s of %s in %s\n", seen.c_str(), name.c_str(), Quote(args[0]).c_str());
  return 0;
}

int VerbSelect(const Args& args) {
  HWND window = RequireWindow(args[0]);
  HWND list = RequireUsableControl(window, args[1]);
  ListItem item = SelectItem(window, list, args[2]);
  std::printf("selected item %d %s of %s in %s\n", item.index, Quote(item.text).c_str(), ControlName(list).c_str(),
              Quote(args[0]).c_str());
  return 0;
}

// WM_SETTEXT replaces the text at once and the edit control tells its
// parent EN_CHANGE as typing would; "keys" types it character by character
// where the filtering of each key matters.
int VerbSetText(const Args& args) {
  HWND window = RequireWindow(args[0]);
  HWND control = RequireUsableControl(window, args[1]);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[2].c_str()), SMTO_NORMAL, 5000,
                      &result);
  Settle(window);
  std::printf("set %s in %s\n", ControlName(control).c_str(), Quote(args[0]).c_str());
  return 0;
}

int VerbCheck(const Args& args) {
  if (args[2] != "on" && args[2] != "off") throw StepFailure{"check wants on or off, not \"" + args[2] + "\""};
  const LRESULT wanted = args[2] == "on" ? BST_CHECKED : BST_UNCHECKED;
  HWND window = RequireWindow(args[0]);
  HWND button = RequireUsableControl(window, args[1]);
  if (CheckState(button) != wanted) {
    PostMessageA(button, BM_CLICK, 0, 0);
    Settle(window);
  }
  if (CheckState(button) != wanted)
    throw StepFailure{"control " + ControlName(button) + " stays " + (wanted == BST_CHECKED ? "unchecked" : "checked")};
  std::printf("%s is %s in %s\n", ControlName(button).c_str(), wanted == BST_CHECKED ? "checked" : "unchecked",
              Quote(args[0]).c_str());
  return 0;
}

int VerbTexts(const Args& args) {
  HWND window = RequireWindow(args[0]);
  std::fputs(AskProbe(window, kProbeWindow).c_str(), stdout);
  return 0;
}
