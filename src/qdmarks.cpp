// The Mark menu of the main window: the marks of the open document put on
// it, Add Bookmark, Delete Bookmark, going to a mark, and which of the mark
// commands the selection allows.
#include <cstdio>
#include <cstring>
#include <string>

#include "res/resource.h"
#include "src/library.h"
#include "src/markdlg.h"
#include "src/markeng.h"
#include "src/marks.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"

namespace {

// Keeps the Mark menu, the mark commands and the selection in step with the marks stored for the
// open document. Commands take the marks file from the instance state, go through one helper that
// locks, runs the file operation and reports a failure, and then build the mark list and the popup
// again from the file. The selection arrays in the state decide which command may run: a pending
// mark can be added, a selected bookmark deleted.
constexpr const char* kModule = "src\\qdmarks";
// The Mark popup is the fifth of the menu bar.
constexpr int kMarkPopup = 4;
// A mark reached from the menu is shown this many pixels below the top of
// the window.
constexpr int kGoToOffset = 30;

HMENU MarkPopup(HWND main) { return GetSubMenu(GetMenu(main), kMarkPopup); }

// The state counts documents from 0 and the marks file from 1, so the first document gives 1; with
// no document open the -1 becomes 0.
uint16_t DocumentNumber(const InstanceState& state) { return static_cast<uint16_t>(state.documentNumber + 1); }

// The active window's place, which a written mark keeps.
ant::WindowRect ActiveWindowRect() {
  RECT r{};
  if (HWND active = GetActiveWindow()) GetWindowRect(active, &r);
  // A window on a screen left of or above the main one has negative coordinates, and the fields
  // are unsigned 16 bits: -8 becomes 0 instead of 65528.
  auto clamp = [](LONG v) { return static_cast<uint16_t>(std::max<LONG>(0, std::min<LONG>(v, 0xFFFF))); };
  return {clamp(r.top), clamp(r.left), clamp(r.right - r.left), clamp(r.bottom - r.top)};
}

// The menu items after the four commands go; the separator and the marks
// of `list` come back.
void FillPopup(HMENU popup, const marks::MarkList& list) {
  while (GetMenuItemCount(popup) > marks::kFixedItems) DeleteMenu(popup, marks::kFixedItems, MF_BYPOSITION);
  if (list.items.empty()) return;
  AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  for (const marks::MenuItem& item : list.items) AppendMenuA(popup, MF_STRING, item.command, item.name.c_str());
}

}  // namespace

// The operation returns 0 for success. Its failure text is fetched while the lock is held, before
// another thread can work on the same file, and shown after the release so that the lock is not
// kept during the message.
bool MarksFileChange(ant::AntContext& ctx, const std::function<int()>& operation) {
  std::string why;
  {
    SharedLock lock;
    if (operation() == 0) return true;
    why = ant::FailureText(ctx);
  }
  ShowErrorText(why.c_str());
  return false;
}

ant::AntContext* MarksFileOf(const InstanceState& state) {
  GlobalLockPtr<LibraryRecord> record(state.libraryRecord);
  if (!record || !record->annotations || !record->annotations->usable) return nullptr;
  return record->annotations;
}

// -1 stands for nothing selected. The arrays differ in order: the selection holds page, y and
// kind, the target page and y, but the pending mark y first and then page.
void MarksClearSelection(InstanceState& state) {
  for (int16_t& v : state.markSelection) v = -1;
  state.pendingMark[0] = state.pendingMark[1] = -1;
  state.markTarget[0] = state.markTarget[1] = -1;
}

void MarkCommandsUpdate(HWND main, int kind) {
  const marks::CommandStates states = marks::CommandsFor(kind);
  MenuItemSet(main, CMD_ANNOTATE, states.annotate);
  MenuItemSet(main, CMD_ADDBOOKMARK, states.addBookmark);
  MenuItemSet(main, CMD_DELBOOKMARK, states.deleteBookmark);
}

void MarkMenuBuild(HWND main, InstanceState& state) {
  HMENU popup = MarkPopup(main);
  ant::AntContext* ctx = MarksFileOf(state);
  std::vector<ant::MarkRecord> records;
  // A failed read is reported by the helper and whatever was read is dropped, so the menu shows no
  // marks rather than some.
  if (ctx && state.documentNumber >= 0 && !MarksFileChange(*ctx, [&] { return ant::ReadMarks(*ctx, DocumentNumber(state), records); }))
    records.clear();
  state.markList = marks::BuildList(std::move(records));
  if (popup) FillPopup(popup, state.markList);
  // The test is on the entries, not on the menu's items: a mark kept off the menu can still be
  // reached through the dialog.
  MenuItemSet(main, CMD_MARKS, !state.markList.entries.empty());
  if (!ctx) MarkCommandsUpdate(main, marks::kNone);
  DrawMenuBar(main);
}

void MarksDocumentOpened(HWND main, InstanceState& state) {
  MarksClearSelection(state);
  MarkMenuBuild(main, state);
  // The rebuild sets these commands itself only when there is no marks file, so they are set here
  // for the other case.
  MarkCommandsUpdate(main, marks::kNone);
}

void CommandAddBookmark(HWND main, InstanceState& state) {
  ant::AntContext* ctx = MarksFileOf(state);
  if (!ctx || state.pendingMark[0] < 0 || state.markSelection[2] != marks::kQuestion) return;
  if (!ctx->header.signatureValid() || ctx->header.endMarker != ant::kEndMarker)
    ReportError(ERR_INTERNAL, __LINE__, kModule);
  ant::NewMark mark;
  mark.document = DocumentNumber(state);
  mark.identity1 = state.identity[0];
  mark.identity2 = state.identity[1];
  mark.bookmark = true;
  mark.page = static_cast<uint16_t>(state.pendingMark[1]);
  mark.y = static_cast<uint16_t>(state.pendingMark[0]);
  mark.name = ant::DefaultBookmarkName(ctx->header.nextSerial, mark.document);
  if (!NameMark(main, *ctx, true, mark.name)) return;
  // NameMark has stored the state of its box as the header's default, so this line picks up the
  // choice just made.
  mark.menu = ctx->header.bookmarkMenuDefault != 0;
  HMENU popup = MarkPopup(main);
  if (mark.menu && popup && GetMenuItemCount(popup) >= marks::kMaxMenuItems) {
    char text[80];
    std::snprintf(text, sizeof text, "Sorry, you can't add more than %d items in the Mark menu.", marks::kMaxMenuItems);
    QdMessageBox(main, text, "Error", MB_OKCANCEL);
    mark.menu = false;
    if (!MarksFileChange(*ctx, [&] { return ant::SetMenuDefault(*ctx, true, false); })) return;
  }
  if (!MarksFileChange(*ctx, [&] {
        // The place goes into the shared context inside the operation, so it is set under the same
        // lock as the write.
        ctx->window = ActiveWindowRect();
        return ant::AddMark(*ctx, mark);
      }))
    return;
  MarkMenuBuild(main, state);
  MarkShowSaved(state, mark.y, mark.page, marks::kBookmarkKind);
}

void CommandDeleteBookmark(HWND main, InstanceState& state) {
  ant::AntContext* ctx = MarksFileOf(state);
  if (!ctx || state.markSelection[2] != marks::kBookmarkKind || state.markSelection[1] < 0) return;
  MessageBeep(MB_ICONQUESTION);
  if (QdMessageBox(main, "Are you sure you want to delete this bookmark?", "Brisel", MB_ICONQUESTION | MB_YESNO) !=
      IDYES)
    return;
  const int page = state.markSelection[0], y = state.markSelection[1];
  MarkRemoveSymbol(state, page, y);
  MarksFileChange(*ctx, [&] {
    return ant::DeleteMark(*ctx, DocumentNumber(state), static_cast<uint16_t>(page), static_cast<uint16_t>(y));
  });
  MarkMenuBuild(main, state);
  MarksClearSelection(state);
  MarkCommandsUpdate(main, marks::kNone);
}

void MarkGoTo(HWND main, InstanceState& state, int page, int y) {
  if (!state.pageView || page < 1 || page > state.pageCount) return;
  if (state.markSelection[0] > 0) MarkDeselectPage(state, state.markSelection[0]);
  // Clearing y alone is enough, as Add Bookmark tests just this element.
  state.pendingMark[0] = -1;
  state.currentPage = static_cast<int16_t>(page);
  // A mark at 200 in view units scrolls the page to 170, which leaves 30 pixels above it.
  VW_GOTO(state.pageView, page, 0, VW_TO_VIEW(state.pageView, y) - kGoToOffset);
  const int kind = MarkSelectSymbol(state, page, y);
  state.markSelection[0] = static_cast<int16_t>(page);
  state.markSelection[1] = static_cast<int16_t>(y);
  state.markSelection[2] = static_cast<int16_t>(kind);
  MarkCommandsUpdate(main, kind);
}

void MarkMenuCommand(HWND main, InstanceState& state, UINT command) {
  const std::optional<marks::Entry> target = marks::MenuCommandTarget(state.markList, command);
  if (!target) {
    MessageBeep(0);
    return;
  }
  state.markTarget[0] = target->page;
  state.markTarget[1] = target->y;
  MarkGoTo(main, state, target->page, target->y);
}

// An empty result stands for no usable marks file, no documents or a failed read alike.
std::vector<uint8_t> DocumentsWithBookmarks(const LibraryRecord& record) {
  std::vector<uint8_t> bits;
  if (!record.annotations || !record.annotations->usable || record.documentCount <= 0) return bits;
  ant::AntContext& ctx = *record.annotations;
  if (!MarksFileChange(ctx, [&] { return ant::DocumentsWithBookmarks(ctx, static_cast<uint16_t>(record.documentCount), bits); }))
    bits.clear();
  return bits;
}
