#include "tools/wintool/describe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A list control that reports a text length shorter than the text it then
// copies would write past a buffer of the reported size, here inside the
// program under test. The buffer is therefore never smaller than the
// longest item any list of the viewer holds, and never larger than a cap
// that keeps a wild length from exhausting memory.
constexpr LRESULT kListTextFloor = 4096;
constexpr LRESULT kListTextCap = 1 << 20;

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

std::string Rect(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return text;
}

// Check boxes and radio buttons report their state; push buttons have none.
void AppendButtonState(HWND button, std::string& line) {
  LONG_PTR type = GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK;
  bool checkable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
  if (!checkable) return;
  LRESULT state = SendMessageA(button, BM_GETCHECK, 0, 0);
  line += state == BST_CHECKED ? " checked" : state == BST_INDETERMINATE ? " indeterminate" : " unchecked";
}

void AppendScrollState(HWND bar, std::string& line) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(bar, SB_CTL, &info)) return;
  line += " pos=" + std::to_string(info.nPos) + " range=" + std::to_string(info.nMin) + "-" +
          std::to_string(info.nMax) + " page=" + std::to_string(info.nPage);
}

// An edit reports its selection (the caret alone when start and end meet).
void AppendEditState(HWND edit, std::string& line) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  line += " sel=" + std::to_string(start) + "-" + std::to_string(end);
}

// Items are listed by position among the shown ones. The viewer's own list
// keeps hidden items in its store and reads texts by store index, which it
// tells for each position.
void AppendItems(HWND list, std::string& out) {
  const bool ownList = ClassOf(list) == "qdlistbox";
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    const int position = static_cast<int>(item);
    const LRESULT index = ownList ? SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(position), 0) : position;
    out += "    item=" + std::to_string(position) + " text=" + Quote(ListItemText(list, static_cast<int>(index)));
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(position), 0) > 0) out += " selected";
    out += '\n';
  }
}

struct ChildList {
  HWND parent;
  std::vector<HWND> children;
};

std::string CleanMenuText(const std::string& raw) {
  std::string text = WithoutMnemonics(raw.substr(0, raw.find('\t')));
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void DescribeItems(HMENU menu, const std::string& prefix, std::string& out) {
  int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    char raw[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = raw;
    info.cch = sizeof raw - 1;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) continue;
    std::string path = prefix + CleanMenuText(raw);
    std::string state = (info.fState & MFS_GRAYED) ? "grayed" : "enabled";
    if (info.fState & MFS_CHECKED) state += ",checked";
    if (info.hSubMenu) {
      out += state + " popup " + path + '\n';
      DescribeItems(info.hSubMenu, path + '/', out);
    } else {
      out += state + ' ' + std::to_string(info.wID) + ' ' + path + '\n';
    }
  }
}

}  // namespace

std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      // Paths keep their single backslashes; one is doubled only where it
      // would otherwise read as the start of an escape or end the text.
      case '\\':
        quoted += (i + 1 == text.size() || std::strchr("nrt\"\\", text[i + 1])) ? "\\\\" : "\\";
        break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += c;
    }
  }
  return quoted + '"';
}

std::string WithoutMnemonics(const std::string& text) {
  std::string clean;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    clean += text[i];
  }
  return clean;
}

std::optional<std::string> Unquote(std::string_view quoted) {
  if (quoted.empty() || quoted[0] != '"') return std::nullopt;
  std::string text;
  for (size_t i = 1; i < quoted.size(); ++i) {
    char c = quoted[i];
    if (c == '"') return text;
    if (c == '\\' && i + 1 < quoted.size()) {
      char next = quoted[i + 1];
      const char* escapes = "n\nr\rt\t\"\"\\\\";  // pairs of escape letter and character
      const char* found = next ? std::strchr(escapes, next) : nullptr;
      char escaped = found && (found - escapes) % 2 == 0 ? found[1] : 0;
      if (escaped) {
        text += escaped;
        ++i;
        continue;
      }
    }
    text += c;
  }
  return std::nullopt;
}

bool IsListClass(const std::string& className) {
  return className == "ListBox" || className == "qdlistbox" || className == "ComboLBox";
}

std::string ListItemText(HWND list, int item) {
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length < 0) return {};
  std::vector<char> buffer(static_cast<size_t>(std::clamp(length, kListTextFloor, kListTextCap)) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.back() = '\0';
  return buffer.data();
}

std::string DescribeWindow(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  std::string out = "window " + Quote(TextOf(window)) + " class=" + ClassOf(window) +
                    (IsWindowEnabled(window) ? " enabled" : " disabled") + " client=" +
                    std::to_string(client.right) + "x" + std::to_string(client.bottom) + '\n';
  ChildList list{window, {}};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM parameter) -> BOOL {
        reinterpret_cast<ChildList*>(parameter)->children.push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&list));
  for (HWND child : list.children) {
    std::string className = ClassOf(child);
    std::string line = "id=" + std::to_string(static_cast<int>(static_cast<short>(GetDlgCtrlID(child)))) +
                       " class=" + className + " text=" + Quote(TextOf(child)) +
                       (IsWindowEnabled(child) ? " enabled" : " disabled");
    if (!IsWindowVisible(child)) line += " hidden";
    if (className == "Button") AppendButtonState(child, line);
    if (className == "ScrollBar") AppendScrollState(child, line);
    if (className == "Edit") AppendEditState(child, line);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    out += line + " rect=" + Rect(r) + '\n';
    if (IsListClass(className)) AppendItems(child, out);
  }
  return out;
}

std::string DescribeMenu(HWND window) {
  std::string out;
  if (HMENU menu = GetMenu(window)) DescribeItems(menu, "", out);
  if (HMENU system = GetSystemMenu(window, FALSE)) DescribeItems(system, std::string(kSystemMenu) + "/", out);
  return out;
}
