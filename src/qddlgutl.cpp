// Dialog and menu helpers shared by every part of the viewer.
#include <cstring>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/listbox.h"
#include "src/qderror.h"
#include "src/shell.h"

namespace {
constexpr const char* kModule = "src\\qddlgutl";
}

// Returns the number of characters the field holds after filtering. If "12x" loses its x, the
// length read is 3 and the result 2. bufferSize includes the terminating null, so below 2 no
// character would fit and the answer is 0, as for an empty field.
int EditFieldFilter(HWND dialog, int field, CharRule chars, ValueRule values, int minimum, int maximum,
                    int bufferSize, int chapterPages) {
  if (bufferSize < 2) return 0;
  std::vector<char> buffer(static_cast<size_t>(bufferSize), '\0');
  int length = GetDlgItemTextA(dialog, field, buffer.data(), bufferSize);
  if (length <= 0) return 0;
  FieldFilterResult r = FilterFieldText(std::string(buffer.data(), static_cast<size_t>(length)), chars, values, minimum,
                                        maximum, chapterPages);
  if (r.changed || r.rewriteQuietly) {
    SetDlgItemTextA(dialog, field, r.text.c_str());
    // Setting the text puts the caret at its start; the user was typing at
    // the end, and goes on there.
    SendDlgItemMessageA(dialog, field, EM_SETSEL, r.text.size(), static_cast<LPARAM>(r.text.size()));
    // A quiet rewrite replaces the text without a beep; only a real change is signalled to the
    // user.
    if (r.changed) MessageBeep(0);
  }
  return r.removedLast ? length - 1 : length;
}

void DialogItemEnable(HWND dialog, int control, bool enable) {
  HWND item = GetDlgItem(dialog, control);
  if (!item) {
    ReportError(ERR_INTERNAL, __LINE__, kModule);
    return;
  }
  EnableWindow(item, enable ? TRUE : FALSE);
}

void DialogButtonCheck(HWND dialog, int control, UINT state) { CheckDlgButton(dialog, control, state); }

void MenuItemEnable(bool enable, UINT command, int position, HMENU menu) {
  // position is the index of a pop-up in menu. Where no submenu opens there, the command is looked
  // up in menu itself.
  HMENU popup = GetSubMenu(menu, position);
  // CommandReady can only take the enabling away: it is not asked when the caller wants the item
  // grayed.
  enable = enable && CommandReady(command);
  EnableMenuItem(popup ? popup : menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

std::string ListGetText(HWND list, int item) {
  // The viewer's own list hands its text over directly; a standard list box
  // copies exactly the length it answers, and no more than that is taken.
  if (ListBoxIsControl(list)) return ListBoxGetText(list, item);
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length < 0) return {};
  // The length answered leaves out the terminating null, which LB_GETTEXT writes as well, so one
  // byte more is needed. The resize below drops it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data())) < 0) return {};
  text.resize(strnlen(text.c_str(), static_cast<size_t>(length)));
  return text;
}

// Deleting first and inserting at the same index keeps the other items in place. In a standard
// list box a selected item loses its selection this way, so the caller must select it again.
void ListReplace(HWND list, int item, const char* text) {
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
}

int ListAppend(HWND list, const char* text) {
  // Index -1 means the end of the list. Unlike LB_ADDSTRING this never sorts, so rows stay in the
  // order in which they were added.
  return static_cast<int>(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

void ListEmpty(HWND list) { SendMessageA(list, LB_RESETCONTENT, 0, 0); }
int ListCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
// Gives -1 when nothing is selected, so callers test for 0 or more.
int ListCurrent(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }
// An error is answered with -1, which a plain test for nonzero would take as selected.
bool ListIsSelected(HWND list, int item) { return SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0; }
// For single-selection lists; those with multiple selection need ListSelectMultiple, whose message
// takes the item in lParam.
void ListSelect(HWND list, int item) { SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0); }
void ListSelectMultiple(HWND list, int item, bool on) {
  SendMessageA(list, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(item));
}
void RedrawOff(HWND window) { SendMessageA(window, WM_SETREDRAW, FALSE, 0); }
// Turning drawing back on paints nothing by itself, so the whole window is invalidated to show
// what changed since RedrawOff.
void RedrawOn(HWND window) {
  SendMessageA(window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window, nullptr, TRUE);
}
