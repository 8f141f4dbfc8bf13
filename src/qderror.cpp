// Error boxes by string-table id and the nesting busy cursor.
#include "src/qderror.h"

#include <atomic>

#include "res/resource.h"
#include "src/errtext.h"
#include "src/instance.h"

namespace {

std::atomic<MessageBoxHook> g_messageBoxHook{nullptr};

// The busy cursor belongs to the instance: each has its own nesting.
struct BusyState {
  int16_t nesting = 0;
  HCURSOR hourglass = nullptr;
  HCURSOR restore = nullptr;
};
thread_local BusyState t_busy;

int ShowBox(const std::string& text) {
  std::string caption = LoadText(IDS_CAPTION, static_cast<int>(kErrorCaptionMax));
  QdMessageBox(Instance().mainWindow, text.c_str(), caption.c_str(),
               MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
  return 0;
}

}  // namespace

std::string LoadText(int id, int maxLength) {
  char buffer[512] = {};
  if (maxLength > static_cast<int>(sizeof buffer) - 1) maxLength = sizeof buffer - 1;
  int n = LoadStringA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr),
                      static_cast<UINT>(id), buffer, maxLength + 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

int QdMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  if (MessageBoxHook hook = g_messageBoxHook.load()) return hook(owner, text, caption, flags);
  return MessageBoxA(owner, text, caption, flags);
}

void SetMessageBoxHook(MessageBoxHook hook) { g_messageBoxHook.store(hook); }

int ReportError(int errorId, int line, const char* sourcePath) {
  std::string message = LoadText(errorId, static_cast<int>(kErrorMessageMax));
  ShowBox(ComposeErrorText(message, line, sourcePath ? sourcePath : ""));
  return 0;
}

int ShowErrorText(const char* text) {
  ShowBox(CutText(text ? text : "", kErrorTextMax));
  return 1;
}

int CheckFileResult(long value) {
  if (value == -1) ReportError(ERR_FILE, __LINE__, "src\\qderror");
  return 0;
}

void BusyBegin() {
  if (t_busy.nesting == 0) {
    if (!t_busy.hourglass) t_busy.hourglass = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR previous = SetCursor(t_busy.hourglass);
    if (previous != t_busy.hourglass) t_busy.restore = previous;
  }
  ++t_busy.nesting;
}

void BusyEnd() {
  if (--t_busy.nesting < 0) t_busy.nesting = 0;
  if (t_busy.nesting == 0) SetCursor(t_busy.restore ? t_busy.restore : LoadCursor(nullptr, IDC_ARROW));
}

void BusyReset() { t_busy.nesting = 0; }

int BusyNesting() { return t_busy.nesting; }
