// The annotation editor: a window of its own with a multi-line edit,
// saving, deleting, finding, importing from annotation files and printing
// the text. It runs its own message loop while it is open; one at a time.
#include <algorithm>
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/help.h"
#include "src/markdlg.h"
#include "src/markeng.h"
#include "src/marks.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"

namespace {

constexpr const char* kClass = "annoeditwind";
constexpr int kHelpMarks = 10;
constexpr int kNewWidth = 200, kNewHeight = 211;
// The window opens here each time; from a stored annotation LoadAnnotation takes only the width
// and height.
constexpr int kLeft = 49, kTop = 26;

// The state of the one editor a thread can have, shared by the window procedure, the commands and
// the message loop. Assigning Editor{} resets it but frees nothing, so windows and accelerators
// must be destroyed first. `main`, `state` and `ctx` are borrowed.
struct Editor {
  HWND window = nullptr;
  HWND edit = nullptr;
  HWND main = nullptr;
  InstanceState* state = nullptr;
  ant::AntContext* ctx = nullptr;
  HACCEL accelerators = nullptr;
  int open = 0;
  // Handlers only set this; the loop in AnnotationEditorOpen sees it after the message and
  // destroys the window, so no handler loses the window while still using it.
  bool closeRequested = false;
  bool changed = false;
  bool found = false;  // the annotation is in the file
  std::string name;
  // Together these identify the annotation in the file. `document` counts from 1, the instance's
  // documentNumber from 0.
  uint16_t document = 0, page = 0, y = 0;
};

thread_local Editor t_editor;
// Kept outside Editor so that the last search text survives closing, and Find Next works at once
// in the next editor.
thread_local std::string t_findText;

HINSTANCE Module() { return Instance().instance ? Instance().instance : GetModuleHandleA(nullptr); }

void SetItem(UINT command, bool enabled) {
  if (HMENU menu = GetMenu(t_editor.window))
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Selection, undo and clipboard change without passing through this code, so the items are worked
// out anew whenever a menu is used or the edit reports something. The edit may not exist yet while
// the window is being created.
void SetEditMenu() {
  Editor& e = t_editor;
  if (!e.edit) return;
  DWORD start = 0, end = 0;
  SendMessageA(e.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SetItem(CMD_AN_UNDO, SendMessageA(e.edit, EM_CANUNDO, 0, 0) != 0);
  SetItem(CMD_AN_PASTE, IsClipboardFormatAvailable(CF_TEXT) != 0);
  for (UINT command : {CMD_AN_CUT, CMD_AN_COPY, CMD_AN_CLEAR}) SetItem(command, start != end);
}

void MarkChanged() {
  t_editor.changed = true;
  SetItem(CMD_AN_SAVE, true);
}

std::string EditText() {
  const int length = GetWindowTextLengthA(t_editor.edit);
  // One character more than the length for the terminator GetWindowTextA writes; the resize below
  // drops it again.
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  GetWindowTextA(t_editor.edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

// Saves the text under `name`: a new annotation gets its symbol, its place
// in the mark list and, by the default, on the Mark menu.
bool Save(const std::string& name) {
  Editor& e = t_editor;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ant::NewMark mark;
  mark.document = e.document;
  mark.identity1 = e.state->identity[0];
  mark.identity2 = e.state->identity[1];
  mark.bookmark = false;
  mark.page = e.page;
  mark.y = e.y;
  mark.name = name;
  mark.menu = e.ctx->header.annotationMenuDefault != 0;
  mark.text = EditText();
  RECT r{};
  GetWindowRect(e.window, &r);
  // The rectangle's fields have 16 bits, so a window moved past the top or left edge is stored as
  // 0; without the clamp, -8 would become 65528.
  const bool saved = MarksFileChange(*e.ctx, [&] {
    e.ctx->window = ant::WindowRect{static_cast<uint16_t>(std::max<LONG>(r.top, 0)),
                                    static_cast<uint16_t>(std::max<LONG>(r.left, 0)),
                                    static_cast<uint16_t>(std::clamp<LONG>(r.right - r.left, 0, 0xFFFF)),
                                    static_cast<uint16_t>(std::clamp<LONG>(r.bottom - r.top, 0, 0xFFFF))};
    return ant::SaveAnnotation(*e.ctx, mark);
  });
  SetCursor(previous);
  // `changed` stays set on failure, so the text still counts as unsaved and MayClose keeps the
  // editor open.
  if (!saved) return false;
  e.name = name.substr(0, 15);
  SetWindowTextA(e.window, e.name.c_str());
  SetItem(CMD_AN_SAVE, false);
  SetItem(CMD_AN_DELETE, true);
  e.changed = false;
  MarkMenuBuild(e.main, *e.state);
  // Tested before `found` is set, so the symbol is added on the first save of a new annotation and
  // not again on later ones.
  if (!e.found) MarkShowSaved(*e.state, e.y, e.page, marks::kAnnotation);
  e.found = true;
  return true;
}

void CommandSave() {
  Editor& e = t_editor;
  if (!e.changed) return;
  std::string name = e.name;
  // NameMark may change the name; when it is refused nothing is saved and the text stays marked as
  // changed.
  if (NameMark(e.window, *e.ctx, false, name)) Save(name);
}

void CommandDelete() {
  Editor& e = t_editor;
  MessageBeep(MB_ICONQUESTION);
  if (QdMessageBox(e.window, "Are you sure you want to delete this annotation?", "Brisel",
                   MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  MarksFileChange(*e.ctx, [&] { return ant::DeleteMark(*e.ctx, e.document, e.page, e.y); });
  e.name = "Untitled";
  SetWindowTextA(e.window, e.name.c_str());
  SetWindowTextA(e.edit, "");
  SetItem(CMD_AN_DELETE, false);
  SetItem(CMD_AN_SAVE, false);
  MarkMenuBuild(e.main, *e.state);
  // The symbol, the selection and the main window's mark commands all refer to the deleted mark,
  // so they are brought up to date together.
  MarkRemoveSymbol(*e.state, e.page, e.y);
  MarksClearSelection(*e.state);
  MarkCommandsUpdate(e.main, marks::kNone);
  // Cleared once the edit has been emptied. The close request then goes straight to the loop
  // without the question MayClose would ask.
  e.changed = false;
  e.closeRequested = true;
}

void Find(size_t from) {
  Editor& e = t_editor;
  const std::string text = EditText();
  const std::optional<size_t> at = marks::FindText(text, t_findText, from);
  if (!at) {
    MessageBeep(0);
    return;
  }
  SetFocus(e.edit);
  // The selected match is also the memory of the search: CommandFindNext continues from the end of
  // the selection. The focus is set first because an edit normally hides its selection without it.
  SendMessageA(e.edit, EM_SETSEL, *at, *at + t_findText.size());
  SendMessageA(e.edit, EM_SCROLLCARET, 0, 0);
}

void CommandFind() {
  // The dialog works on a copy, so cancelling or an empty entry keeps the previous search text.
  std::string text = t_findText;
  if (!AskFindText(t_editor.window, text) || text.empty()) return;
  t_findText = text;
  SetItem(CMD_AN_FINDNEXT, true);
  Find(0);
}

void CommandFindNext() {
  if (t_findText.empty()) return;
  DWORD start = 0, end = 0;
  SendMessageA(t_editor.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Starting at the selection's end rather than its start keeps the same match from being found
  // again.
  Find(end);
}

// Whether the editor may close: an unchanged text closes at once; a
// changed one asks to save, discard or go on.
bool MayClose() {
  Editor& e = t_editor;
  if (!e.changed) return true;
  std::string name = e.name;
  switch (CloseQuestion(e.window, *e.ctx, name)) {
    // A failed save returns false, so the editor stays open with the text intact.
    case 1: return Save(name);
    case -1: return true;
    default: return false;
  }
}

LRESULT CALLBACK AW_EDITWINDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor& e = t_editor;
  switch (message) {
    case WM_SIZE:
      // The edit fills the client area. It is still null for the messages that arrive while the
      // window is being created.
      if (e.edit) MoveWindow(e.edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (e.edit) SetFocus(e.edit);
      return 0;
    case WM_CLOSE:
      // Returns without DefWindowProcA, which would destroy the window at once, whatever the
      // answer was.
      if (MayClose()) e.closeRequested = true;
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of this value itself, so they are masked off. Returning
      // here keeps the default handling from sending WM_CLOSE and asking a second time.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (MayClose()) e.closeRequested = true;
        return 0;
      }
      break;
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_INITMENUPOPUP:
      SetEditMenu();
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case CMD_AN_HELP: HelpShow(window, kHelpMarks); return 0;
        case CMD_AN_DELETE: CommandDelete(); return 0;
        case CMD_AN_IMPORT: AnnotationImport(window, e.edit); return 0;
        case CMD_AN_SAVE: CommandSave(); return 0;
        case CMD_AN_PRINT: AnnotationPrint(e.edit, window); return 0;
        case CMD_AN_CLOSE:
          if (MayClose()) e.closeRequested = true;
          return 0;
        case CMD_AN_UNDO: SendMessageA(e.edit, EM_UNDO, 0, 0); return 0;
        case CMD_AN_CUT: SendMessageA(e.edit, WM_CUT, 0, 0); MarkChanged(); return 0;
        case CMD_AN_COPY: SendMessageA(e.edit, WM_COPY, 0, 0); MarkChanged(); return 0;
        case CMD_AN_PASTE: SendMessageA(e.edit, WM_PASTE, 0, 0); MarkChanged(); return 0;
        case CMD_AN_CLEAR: SendMessageA(e.edit, WM_CLEAR, 0, 0); MarkChanged(); return 0;
        case CMD_AN_FIND: CommandFind(); return 0;
        case CMD_AN_FINDNEXT: CommandFindNext(); return 0;
        case IDC_EDITOR_TEXT:
          // Only the first change after loading or saving needs marking; `changed` then stays set
          // until the next save.
          if (HIWORD(wParam) == EN_CHANGE && !e.changed) MarkChanged();
          SetEditMenu();
          return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterEditorClass() {
  WNDCLASSA existing{};
  // Registering a name twice fails, so later openings use the class already there.
  if (GetClassInfoA(Module(), kClass, &existing)) return true;
  WNDCLASSA c{};
  c.lpfnWndProc = AW_EDITWINDPROC;
  c.cbClsExtra = 8;
  c.cbWndExtra = 8;
  c.hInstance = Module();
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  c.lpszMenuName = "ANNOTMENU";
  c.lpszClassName = kClass;
  return RegisterClassA(&c) != 0;
}

// What the file holds at the editor's place: the annotation there, with its
// name, text and window size.
struct Loaded {
  bool found = false;
  std::string name, text;
  int width = kNewWidth, height = kNewHeight;
};

// Looks up the annotation at one place. If the marks cannot be read or none matches, the result
// keeps its defaults and the editor starts as for a new annotation. `lock` lives until the return
// and so spans reading both the list and the text.
Loaded LoadAnnotation(ant::AntContext& ctx, uint16_t document, uint16_t page, uint16_t y) {
  Loaded loaded;
  std::vector<ant::MarkRecord> records;
  SharedLock lock;
  if (ant::ReadMarks(ctx, document, records) != 0) return loaded;
  for (const ant::MarkRecord& record : records) {
    // A bookmark at the same page and height is passed over; only an annotation can be edited
    // here.
    if (record.bookmark() || record.page != page || record.y != y) continue;
    loaded.found = true;
    const auto* chars = reinterpret_cast<const char*>(record.name.data());
    // The name field has a fixed size and need not be terminated, so the length is bounded by that
    // size.
    loaded.name.assign(chars, strnlen(chars, record.name.size()));
    if (ant::ReadMarkText(ctx, record, loaded.text) != 0) loaded.text.clear();
    // A record without a usable size keeps the default one.
    if (record.width > 0 && record.height > 0) {
      loaded.width = record.width;
      loaded.height = record.height;
    }
    break;
  }
  return loaded;
}

}  // namespace

bool AnnotationEditorIsOpen() { return t_editor.open > 0; }

// True means the caller may go on: no editor is open, or it has agreed to close. The window is
// only asked to close and may still exist on return; the loop destroys it.
bool AnnotationEditorClose() {
  if (t_editor.open == 0 || !t_editor.window) return true;
  if (!MayClose()) return false;
  t_editor.closeRequested = true;
  return true;
}

// Returns only after the editor has closed, or at once when it cannot open. Its loop also
// dispatches the main window's messages, so other commands can run meanwhile.
void AnnotationEditorOpen(HWND main, InstanceState& state, int page, int y) {
  Editor& e = t_editor;
  ant::AntContext* ctx = MarksFileOf(state);
  if (e.open > 0 || !ctx || page < 1 || y < 0 || state.documentNumber < 0) return;
  if (!RegisterEditorClass()) return;
  e = Editor{};
  e.main = main;
  e.state = &state;
  e.ctx = ctx;
  e.document = static_cast<uint16_t>(state.documentNumber + 1);
  e.page = static_cast<uint16_t>(page);
  e.y = static_cast<uint16_t>(y);
  const Loaded loaded = LoadAnnotation(*ctx, e.document, e.page, e.y);
  e.found = loaded.found;
  if (loaded.found) {
    e.name = loaded.name;
  } else {
    char title[40];
    // A new annotation in the third document with next serial 17 is titled "Doc#3 Anno#17".
    std::snprintf(title, sizeof title, "Doc#%hu Anno#%lu", e.document,
                  static_cast<unsigned long>(ctx->header.nextSerial));
    e.name = title;
  }

  // The commands that would change the document or start another mark wait
  // for the editor.
  const bool nextDoc = MenuItemEnabled(main, CMD_NEXTDOC), previousDoc = MenuItemEnabled(main, CMD_PREVDOC);
  for (UINT command : {CMD_OPEN, CMD_NEXTDOC, CMD_PREVDOC, CMD_ANNOTATE, CMD_ADDBOOKMARK})
    MenuItemSet(main, command, false);

  e.window = CreateWindowExA(0, kClass, e.name.c_str(), WS_POPUPWINDOW | WS_VISIBLE | WS_DLGFRAME | WS_THICKFRAME,
                             kLeft, kTop, loaded.width, loaded.height, main, nullptr, Module(), nullptr);
  if (e.window) {
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    RECT client{};
    GetClientRect(e.window, &client);
    e.edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                             client.right, client.bottom, e.window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_EDITOR_TEXT)), Module(), nullptr);
    SetCursor(previous);
  }
  if (!e.window || !e.edit) {
    // Destroyed before the reset below, which would lose the handle.
    if (e.window) DestroyWindow(e.window);
    e = Editor{};
    MenuItemSet(main, CMD_OPEN, true);
    MenuItemSet(main, CMD_NEXTDOC, nextDoc);
    MenuItemSet(main, CMD_PREVDOC, previousDoc);
    return;
  }
  e.accelerators = LoadAcceleratorsA(Module(), "ANNOTMENU");
  // A multi-line edit breaks lines only at a carriage return and line feed pair. `changed` is
  // cleared afterwards so that loading does not count as an edit.
  if (loaded.found) SetWindowTextA(e.edit, marks::WithCrLf(loaded.text).c_str());
  e.changed = false;
  SetItem(CMD_AN_DELETE, loaded.found);
  SetItem(CMD_AN_FINDNEXT, !t_findText.empty());
  SetItem(CMD_AN_SAVE, false);
  SetItem(CMD_AN_IMPORT, true);
  SetFocus(e.edit);
  SetEditMenu();

  // Counted only once both windows exist, so the failure path above has nothing to undo.
  ++e.open;
  MSG msg;
  // Also ends when the window disappears otherwise, for example together with the main window that
  // owns it.
  while (IsWindow(e.window)) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending: the main loop takes the quit message.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (e.accelerators && TranslateAcceleratorA(e.window, e.accelerators, &msg)) {
      // An accelerator's command has already run inside TranslateAcceleratorA, so a close request
      // must be noticed here rather than wait for another message.
      if (e.closeRequested) break;
      continue;
    }
    TranslateMessage(&msg);
    if (e.closeRequested) break;
    DispatchMessageA(&msg);
    if (e.closeRequested) break;
  }
  if (IsWindow(e.window)) DestroyWindow(e.window);
  if (e.accelerators) DestroyAcceleratorTable(e.accelerators);
  // Copied out because the reset on the next line clears it.
  const HWND owner = e.main;
  e = Editor{};
  if (IsWindow(owner)) {
    MenuItemSet(owner, CMD_OPEN, true);
    MenuItemSet(owner, CMD_NEXTDOC, nextDoc);
    MenuItemSet(owner, CMD_PREVDOC, previousDoc);
    // The state is looked up again instead of using `state`, since the main window may have closed
    // while the loop ran.
    if (InstanceState* s = InstanceStateOf(owner)) MarkCommandsUpdate(owner, s->markSelection[2]);
    SetFocus(owner);
  }
}

void CommandAnnotate(HWND main, InstanceState& state) {
  const int kind = state.markSelection[2];
  // The selection holds page, height and kind in that order; a negative height means there is no
  // place to annotate.
  if (MarksFileOf(state) && state.markSelection[1] >= 0 && (kind == marks::kQuestion || kind == marks::kAnnotation))
    AnnotationEditorOpen(main, state, state.markSelection[0], state.markSelection[1]);
  MarkCommandsUpdate(main, state.markSelection[2]);
}
