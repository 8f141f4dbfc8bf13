// The dialogs of the marks: Marks in Document (the marks of the open
// document, going to one and putting it on the Mark menu or taking it off),
// Save Mark (naming a new bookmark or an annotation), Close Annotation and
// the editor's Find.
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/help.h"
#include "src/markeng.h"
#include "src/markdlg.h"
#include "src/marks.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"

namespace {

// Runs the modal dialogs for marks and writes what they change to the marks file. A caller fills a
// structure on its stack and passes it as the dialog's parameter, and the dialog procedure finds
// it again in the window's user data; the result of EndDialog tells the caller whether to take the
// values over. Names are copied back on OK, while the menu flags in the list of marks are written
// to the file as they are toggled and put back if the dialog is cancelled.
constexpr const char* kModule = "src\\qdmkdlg";
constexpr int kHelpMarks = 10;
// Names and find texts: the field takes 16 characters, 15 are kept.
constexpr int kNameField = 16;
constexpr size_t kNameKept = 15;

HINSTANCE Module() { return Instance().instance ? Instance().instance : GetModuleHandleA(nullptr); }

// Counts the fixed commands and the separator as well as the marks, since the limit is on the
// whole popup. Without the menu the count is 0.
int MarkPopupItems() {
  HMENU popup = GetSubMenu(GetMenu(Instance().mainWindow), 4);
  return popup ? GetMenuItemCount(popup) : 0;
}

std::string FieldText(HWND dialog, int field) {
  char text[kNameField + 1] = {};
  GetDlgItemTextA(dialog, field, text, sizeof text);
  // The 16th character is dropped: "abcdefghijklmnop" becomes "abcdefghijklmno".
  return std::string(text).substr(0, kNameKept);
}

void FilterName(HWND dialog, int field) {
  EditFieldFilter(dialog, field, CharRule::kSevenBit, ValueRule::kNone, 0, 0, kNameField);
}

// Shared by Save Mark and Close Annotation: the name with its label and
// the "Add to Menu" box, which a full Mark menu grays.
struct NameDialog {
  const char* label;
  std::string name;
  bool menu;
  int labelId, editId, boxId;
};

void OpenNameFields(HWND dialog, NameDialog& d) {
  SetDlgItemTextA(dialog, d.labelId, d.label);
  SetDlgItemTextA(dialog, d.editId, d.name.c_str());
  SendDlgItemMessageA(dialog, d.editId, EM_LIMITTEXT, kNameField, 0);
  // A full menu clears the choice before the box is drawn, so OK then stores off as the default
  // too.
  if (MarkPopupItems() >= marks::kMaxMenuItems) d.menu = false;
  DialogItemEnable(dialog, d.boxId, MarkPopupItems() < marks::kMaxMenuItems);
  CheckDlgButton(dialog, d.boxId, d.menu ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(dialog, d.editId, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, d.editId));
}

// Serves both name dialogs, whose controls have different ids, so the cases come in pairs and the
// structure says which ids are in use. The dialog ends with 1 for OK, 0 for Cancel and -1 for
// Discard.
INT_PTR CALLBACK AS_GETMARKNAMEDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<NameDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // Stored before the fields are filled, as changing their text can send commands back into
      // this procedure, which needs the pointer.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      OpenNameFields(dialog, *reinterpret_cast<NameDialog*>(lParam));
      // FALSE keeps the focus that OpenNameFields has set; TRUE would let Windows move it to the
      // default control.
      return FALSE;
    case WM_COMMAND:
      if (!d) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_NAME_EDIT:
        case IDC_CLOSE_NAME:
          if (HIWORD(wParam) == EN_CHANGE) FilterName(dialog, LOWORD(wParam));
          return TRUE;
        case IDC_NAME_MENU:
        case IDC_CLOSE_MENU:
          d->menu = !d->menu;
          CheckDlgButton(dialog, LOWORD(wParam), d->menu ? BST_CHECKED : BST_UNCHECKED);
          return TRUE;
        case IDOK:
        case IDC_CLOSE_OK:
          d->name = FieldText(dialog, d->editId);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
        case IDC_CLOSE_CANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_CLOSE_DISCARD:
          EndDialog(dialog, -1);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// Stores the state of the box as the kind's default in the file's header.
void StoreMenuDefault(ant::AntContext& ctx, bool bookmark, bool on) {
  // A failure has been reported by then and is not passed on; the name the user gave still stands.
  MarksFileChange(ctx, [&] { return ant::SetMenuDefault(ctx, bookmark, on); });
}

struct FindDialog {
  std::string text;
};

INT_PTR CALLBACK AS_GETUSERSTRDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<FindDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      d = reinterpret_cast<FindDialog*>(lParam);
      SetDlgItemTextA(dialog, IDC_FIND_EDIT, d->text.c_str());
      SendDlgItemMessageA(dialog, IDC_FIND_EDIT, EM_LIMITTEXT, kNameField, 0);
      SendDlgItemMessageA(dialog, IDC_FIND_EDIT, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, IDC_FIND_EDIT));
      return FALSE;
    case WM_COMMAND:
      // Messages that arrive before WM_INITDIALOG find no structure yet.
      if (!d) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_FIND_EDIT:
          if (HIWORD(wParam) == EN_CHANGE) FilterName(dialog, IDC_FIND_EDIT);
          return TRUE;
        case IDOK:
          d->text = FieldText(dialog, IDC_FIND_EDIT);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// Marks in Document.
struct MarksDialog {
  HWND main = nullptr;
  InstanceState* state = nullptr;
  ant::AntContext* ctx = nullptr;
  std::vector<ant::MarkRecord> records;  // in name order, as the mark list
  // The numbers index both the records and the mark list of the instance state, so the two must
  // keep the same order.
  std::vector<size_t> lines;             // the mark of each line
  uint16_t show = marks::kShowBoth;
  // Starts as the popup's item count and moves by one with each toggle, as the popup itself is not
  // rebuilt while the dialog is open.
  int menuCount = 0;
  // Tells Cancel that flags in the file have to be put back, and the other endings that the menu
  // must be rebuilt.
  bool flagsChanged = false;
  std::optional<size_t> goTo;
};

MarksDialog* MarksOf(HWND dialog) { return reinterpret_cast<MarksDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

std::optional<size_t> SelectedMark(HWND dialog, const MarksDialog& d) {
  const int line = ListCurrent(GetDlgItem(dialog, IDC_GOTO_LIST));
  if (line < 0 || static_cast<size_t>(line) >= d.lines.size()) return std::nullopt;
  return d.lines[static_cast<size_t>(line)];
}

void UpdateMenuButton(HWND dialog, const MarksDialog& d) {
  const std::optional<size_t> mark = SelectedMark(dialog, d);
  DialogItemEnable(dialog, IDC_GOTO_GO, mark.has_value());
  if (!mark) {
    DialogItemEnable(dialog, IDC_GOTO_MENU, false);
    return;
  }
  const bool onMenu = d.records[*mark].onMenu();
  SetDlgItemTextA(dialog, IDC_GOTO_MENU, onMenu ? "Delete From &Menu" : "Add To &Menu");
  // A mark on the menu can be taken off even when the menu is full; adding needs room.
  DialogItemEnable(dialog, IDC_GOTO_MENU, onMenu || d.menuCount < marks::kMaxMenuItems);
}

void FillMarks(HWND dialog, MarksDialog& d) {
  HWND list = GetDlgItem(dialog, IDC_GOTO_LIST);
  RedrawOff(list);
  ListEmpty(list);
  d.lines = marks::ShownEntries(d.state->markList, d.show);
  for (size_t mark : d.lines) ListAppend(list, marks::MarkLine(d.records[mark]).c_str());
  RedrawOn(list);
  InvalidateRect(list, nullptr, TRUE);
  // Selected before the buttons are updated, since they depend on the current line.
  if (!d.lines.empty()) ListSelect(list, 0);
  UpdateMenuButton(dialog, d);
}

void ToggleMenu(HWND dialog, MarksDialog& d) {
  const std::optional<size_t> mark = SelectedMark(dialog, d);
  if (!mark) return;
  ant::MarkRecord& record = d.records[*mark];
  const bool on = !record.onMenu();
  if (on && d.menuCount > marks::kMaxMenuItems - 1) {
    char text[80];
    std::snprintf(text, sizeof text, "Sorry, you can't add more than %d items in the Mark menu.", marks::kMaxMenuItems);
    QdMessageBox(dialog, text, "Error", MB_OKCANCEL);
    return;
  }
  // The file goes first: if the write fails, the count, the record and the list stay as they were.
  if (!MarksFileChange(*d.ctx, [&] {
        return ant::SetMenuFlag(*d.ctx, static_cast<uint16_t>(d.state->documentNumber + 1), record.page, record.y,
                                on);
      }))
    return;
  d.menuCount += on ? 1 : -1;
  record.flags = static_cast<uint8_t>(on ? record.flags | marks::kOnMenu : record.flags & ~marks::kOnMenu);
  // FillMarks picks the lines from this list and their text from the records, so both copies get
  // the new flags.
  d.state->markList.entries[*mark].flags = record.flags;
  d.flagsChanged = true;
  HWND list = GetDlgItem(dialog, IDC_GOTO_LIST);
  const int line = ListCurrent(list);
  ListReplace(list, line, marks::MarkLine(record).c_str());
  ListSelect(list, line);
  UpdateMenuButton(dialog, d);
}

// The ids of the three radio buttons are themselves the values stored in the file and used as the
// filter, so renumbering them would change the meaning of stored choices. The choice is written at
// once, and Cancel does not take it back.
void ChooseShow(HWND dialog, MarksDialog& d, uint16_t show) {
  CheckRadioButton(dialog, IDC_GOTO_BOOKMARKS, IDC_GOTO_BOTH, show);
  d.show = show;
  MarksFileChange(*d.ctx, [&] { return ant::SetShowChoice(*d.ctx, show); });
  FillMarks(dialog, d);
}

INT_PTR CALLBACK AG_GOTOMARKDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  MarksDialog* d = MarksOf(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      d = reinterpret_cast<MarksDialog*>(lParam);
      HWND list = GetDlgItem(dialog, IDC_GOTO_LIST);
      if (!list) {
        ReportError(ERR_LISTBOX, __LINE__, kModule);
        // CommandMarks treats 0 like Cancel.
        EndDialog(dialog, 0);
        return TRUE;
      }
      // The columns of the lines line up in a font of fixed width.
      SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
      CheckRadioButton(dialog, IDC_GOTO_BOOKMARKS, IDC_GOTO_BOTH, d->show);
      FillMarks(dialog, *d);
      return TRUE;
    }
    case WM_COMMAND:
      if (!d) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_GOTO_MENU:
          ToggleMenu(dialog, *d);
          return TRUE;
        case IDC_GOTO_BOOKMARKS:
        case IDC_GOTO_ANNOTATIONS:
        case IDC_GOTO_BOTH:
          ChooseShow(dialog, *d, LOWORD(wParam));
          return TRUE;
        case IDC_GOTO_LIST:
          // Other notifications, such as a new selection, just refresh the buttons; a double click
          // goes on as if Go had been pressed.
          if (HIWORD(wParam) != LBN_DBLCLK) {
            UpdateMenuButton(dialog, *d);
            return TRUE;
          }
          [[fallthrough]];
        case IDC_GOTO_GO:
          // Assignment and test in one: without a selected line the dialog stays open.
          if ((d->goTo = SelectedMark(dialog, *d))) EndDialog(dialog, IDC_GOTO_GO);
          return TRUE;
        case IDC_GOTO_DONE:
          EndDialog(dialog, IDC_GOTO_DONE);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDC_GOTO_HELP:
          HelpShow(dialog, kHelpMarks);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

bool NameMark(HWND owner, ant::AntContext& ctx, bool bookmark, std::string& name) {
  const int label = bookmark ? IDS_BOOKMARK_LABEL : IDS_ANNOTATION_LABEL;
  std::string text = LoadText(label, 40);
  if (text.empty()) text = bookmark ? "Bookmark Name: " : "Annotation Name: ";
  // The structure keeps a bare pointer into the label text, which therefore has to outlive the
  // dialog.
  NameDialog d{text.c_str(), name,
               (bookmark ? ctx.header.bookmarkMenuDefault : ctx.header.annotationMenuDefault) != 0, IDC_NAME_LABEL,
               IDC_NAME_EDIT, IDC_NAME_MENU};
  if (DialogBoxParamA(Module(), "NAMEMARK", owner, AS_GETMARKNAMEDPROC, reinterpret_cast<LPARAM>(&d)) != 1)
    return false;
  name = d.name;
  StoreMenuDefault(ctx, bookmark, d.menu);
  return true;
}

int CloseQuestion(HWND owner, ant::AntContext& ctx, std::string& name) {
  NameDialog d{"Annotation Name: ", name, ctx.header.annotationMenuDefault != 0, IDC_CLOSE_LABEL, IDC_CLOSE_NAME,
               IDC_CLOSE_MENU};
  const INT_PTR answer =
      DialogBoxParamA(Module(), "CLOSEDLOG", owner, AS_GETMARKNAMEDPROC, reinterpret_cast<LPARAM>(&d));
  // An answer other than 1 leaves the name and the stored default untouched.
  if (answer != 1) return answer == -1 ? -1 : 0;
  name = d.name;
  StoreMenuDefault(ctx, false, d.menu);
  return 1;
}

bool AskFindText(HWND owner, std::string& text) {
  FindDialog d{text};
  if (DialogBoxParamA(Module(), "GETUSERSTRING", owner, AS_GETUSERSTRDPROC, reinterpret_cast<LPARAM>(&d)) != 1)
    return false;
  text = d.text;
  return true;
}

void CommandMarks(HWND main, InstanceState& state) {
  ant::AntContext* ctx = MarksFileOf(state);
  if (!ctx || state.documentNumber < 0) return;
  MarksDialog d;
  d.main = main;
  d.state = &state;
  d.ctx = ctx;
  if (!MarksFileChange(*ctx, [&] {
        d.show = marks::ValidShow(ctx->header.show);
        return ant::ReadMarks(*ctx, static_cast<uint16_t>(state.documentNumber + 1), d.records);
      }))
    return;
  ant::SortByName(d.records);
  // The list the window keeps is the file's, and the copy Cancel goes
  // back to.
  const marks::MarkList saved = marks::BuildList(d.records);
  state.markList = saved;
  d.menuCount = MarkPopupItems();
  const INT_PTR ending = DialogBoxParamA(Module(), "GOTOMARK", main, AG_GOTOMARKDPROC, reinterpret_cast<LPARAM>(&d));
  // Besides Cancel this takes in 0 from a dialog without its list box and -1 from one that could
  // not be created.
  if (ending == IDCANCEL || ending <= 0) {
    state.markList = saved;
    // Toggles went to the file as they were made, so undoing them takes another write, with one
    // flag byte for each entry in name order.
    if (d.flagsChanged) {
      std::vector<uint8_t> flags;
      for (const marks::Entry& entry : saved.entries) flags.push_back(entry.flags);
      MarksFileChange(*ctx, [&] {
        return ant::RestoreMenuFlags(*ctx, static_cast<uint16_t>(state.documentNumber + 1), flags);
      });
    }
    return;
  }
  // Rebuilding also replaces the state's mark list, but the dialog's records are separate, so the
  // index chosen there stays good.
  if (d.flagsChanged) MarkMenuBuild(main, state);
  if (ending == IDC_GOTO_GO && d.goTo) {
    const ant::MarkRecord& record = d.records[*d.goTo];
    MarkGoTo(main, state, record.page, record.y);
  }
}
