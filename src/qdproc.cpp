// The main window procedure: menu commands as a table of small handlers,
// and the window messages the shell handles itself.
#include <atomic>

#include "res/resource.h"
#include "src/document.h"
#include "src/help.h"
#include "src/markdlg.h"
#include "src/marks.h"
#include "src/navigate.h"
#include "src/print.h"
#include "src/qderror.h"
#include "src/searchdlg.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/zoom.h"
#include "view/view.h"

namespace {

// Set by a button press in the client area, cleared by any release.
thread_local bool t_mouseButtonDown = false;
// The command being run, for handlers that serve several commands.
thread_local int t_command = 0;

std::atomic<DocumentBoxFn> g_documentBox{DocumentSelectionShow};

void ApplyZoom(HWND window, InstanceState& state, ZoomResult zoom) {
  state.zoomPercent = static_cast<int16_t>(zoom.percent);
  MenuItemSet(window, CMD_ZOOMIN, zoom.zoomInEnabled);
  MenuItemSet(window, CMD_ZOOMOUT, zoom.zoomOutEnabled);
  if (state.pageView) {
    // A zoom chosen from the menu ends fitting to the window's width, so a
    // later resize keeps it.
    VW_FIT_WIDTH(state.pageView, 0);
    VW_SET_SCALE(state.pageView, zoom.percent);
  }
}

void CommandOpen(HWND window, InstanceState&) {
  BusyReset();
  BusyBegin();
  bool lockFailed = false;
  if (!OpenBoxClaim(lockFailed)) {
    BusyEnd();
    if (!lockFailed)
      QdMessageBox(window, "Sorry, another instance is using the open box.", "Orrelin",
                   MB_OK | MB_SYSTEMMODAL);
    return;
  }
  g_documentBox.load()(window);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  OpenBoxRelease();
}

void CommandQuit(HWND window, InstanceState&) {
  if (!AnnotationEditorClose()) return;
  InstanceRelease(window);
  LibrariesRelease(window);
  PostQuitMessage(0);
}

void CommandZoomIn(HWND window, InstanceState& state) { ApplyZoom(window, state, ZoomIn(state.zoomPercent)); }
void CommandZoomOut(HWND window, InstanceState& state) { ApplyZoom(window, state, ZoomOut(state.zoomPercent)); }
void CommandNormal(HWND window, InstanceState& state) { ApplyZoom(window, state, ZoomNormal()); }
void CommandMicrofilm(HWND window, InstanceState& state) { ApplyZoom(window, state, ZoomMicrofilm()); }

void CommandNextDocument(HWND window, InstanceState&) {
  // The command id is read back from the message being handled.
  NextDocument(window, t_command);
}

void CommandInformation(HWND window, InstanceState&) { InfoShow(window); }

// The part jumps go to the first page of their part.
void JumpToPart(HWND window, InstanceState& state, int part) {
  state.jumpTarget = state.partRanges[part];
  if (state.jumpTarget > 0) PageGoTo(window, state.jumpTarget);
}
void CommandPreface(HWND window, InstanceState& state) { JumpToPart(window, state, part::kPreface); }
void CommandContents(HWND window, InstanceState& state) { JumpToPart(window, state, part::kContents); }
void CommandAppendix(HWND window, InstanceState& state) { JumpToPart(window, state, part::kAppendix); }
void CommandIndex(HWND window, InstanceState& state) { JumpToPart(window, state, part::kIndex); }
void CommandGlossary(HWND window, InstanceState& state) { JumpToPart(window, state, part::kGlossary); }

void CommandAbsolutePage(HWND window, InstanceState&) {
  DialogBoxParamA(Instance().instance, "PAGEBOX", window, QDPAGE, 0);
}
void CommandChapterPage(HWND window, InstanceState&) {
  DialogBoxParamA(Instance().instance, "CHAPBOX", window, QDCHAPT, 0);
}

void CommandPageFound(HWND window, InstanceState&) {
  BusyReset();
  BusyBegin();
  PageFoundStep(window, t_command);
  BusyEnd();
}

// The main window's Help opens the topic that was shown last.
void CommandHelp(HWND window, InstanceState&) { HelpShow(window, Instance().helpTopic); }

void CommandDocumentSearch(HWND window, InstanceState&) { DocumentSearchShow(window); }

void CommandCopy(HWND window, InstanceState& state) {
  if (state.pageView) VW_COPY(window, state.pageView);
}

void CommandPrint(HWND window, InstanceState&) { PrintShow(window); }

// `ready` is false for a command whose dialog or engine is not built yet:
// its menu item stays grayed whatever the enabling rules say, and its key
// does nothing. The change that builds a command sets its flag.
struct Command {
  UINT id;
  void (*run)(HWND, InstanceState&);
  bool ready;
};

constexpr Command kCommands[] = {
    {CMD_OPEN, CommandOpen, true},
    {CMD_NEXTDOC, CommandNextDocument, true},
    {CMD_PREVDOC, CommandNextDocument, true},
    {CMD_INFO, CommandInformation, true},
    {CMD_HELP, CommandHelp, true},
    {CMD_PRINT, CommandPrint, true},
    {CMD_QUIT, CommandQuit, true},
    {CMD_COPY, CommandCopy, true},
    {CMD_PREFACE, CommandPreface, true},
    {CMD_TOC, CommandContents, true},
    {CMD_APPENDIX, CommandAppendix, true},
    {CMD_INDEX, CommandIndex, true},
    {CMD_GLOSSARY, CommandGlossary, true},
    {CMD_ABSPAGE, CommandAbsolutePage, true},
    {CMD_CHAPPAGE, CommandChapterPage, true},
    {CMD_ZOOMIN, CommandZoomIn, true},
    {CMD_ZOOMOUT, CommandZoomOut, true},
    {CMD_NORMAL, CommandNormal, true},
    {CMD_MICROFILM, CommandMicrofilm, true},
    {CMD_DOCSEARCH, CommandDocumentSearch, true},
    {CMD_NEXTFOUND, CommandPageFound, true},
    {CMD_PREVFOUND, CommandPageFound, true},
    {CMD_ANNOTATE, CommandAnnotate, true},
    {CMD_ADDBOOKMARK, CommandAddBookmark, true},
    {CMD_DELBOOKMARK, CommandDeleteBookmark, true},
    {CMD_MARKS, CommandMarks, true},
};

const Command* FindCommand(UINT id) {
  for (const Command& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

void RunCommand(HWND window, UINT id) {
  InstanceState* state = InstanceStateOf(window);
  if (!state) return;
  t_command = static_cast<int>(id);
  if (const Command* command = FindCommand(id)) {
    if (command->ready) command->run(window, *state);
    return;
  }
  // Items of marks added to the Mark menu; with no such mark, a beep.
  if (id >= CMD_MARK_FIRST) MarkMenuCommand(window, *state, id);
}

void OnMouseMove(LPARAM lParam) {
  InstanceGlobals& inst = Instance();
  if (t_mouseButtonDown)
    SetCursor(inst.hairCross);
  else if (static_cast<short>(LOWORD(lParam)) <= 16)
    SetCursor(inst.pointHand);
  else
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void OnButtonUp(HWND window) {
  t_mouseButtonDown = false;
  // Copy is available exactly when the page view holds a selection.
  MenuItemSet(window, CMD_COPY, VW_HAS_SELECTION(window) != 0);
}

void OnDoubleClick(HWND window) {
  InstanceState* state = InstanceStateOf(window);
  if (!state) return;
  // The page view has already set its own zoom; read it back.
  ZoomResult zoom = ZoomSettled(VW_GET_SCALE(state->pageView, state->zoomPercent));
  state->zoomPercent = static_cast<int16_t>(zoom.percent);
  MenuItemSet(window, CMD_ZOOMIN, zoom.zoomInEnabled);
  MenuItemSet(window, CMD_ZOOMOUT, zoom.zoomOutEnabled);
}

}  // namespace

bool CommandReady(UINT id) {
  const Command* command = FindCommand(id);
  return !command || command->ready;
}

void SetDocumentBox(DocumentBoxFn show) { g_documentBox.store(show ? show : DocumentSelectionShow); }

LRESULT CALLBACK QDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_CREATE:
      MenuSetNoDocument(window);
      return 0;
    case WM_COMMAND:
      RunCommand(window, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      if (!AnnotationEditorClose()) return 0;
      LibrariesRelease(window);
      InstanceRelease(window);
      PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam && InstanceRelease(window) && LibrariesRelease(window)) PostQuitMessage(0);
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == CMD_ABOUT) AboutShow(window);
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      t_mouseButtonDown = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      OnButtonUp(window);
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      OnDoubleClick(window);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
