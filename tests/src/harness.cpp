/*
 * Lets tests run real windows and dialogs without a user at the screen. Message boxes are recorded
 * in one list shared by all threads under a mutex, while dialogs are answered through a CBT hook
 * whose state belongs to the thread that installed it. A hook procedure gets no context argument,
 * so it finds its state through a thread-local pointer, and closers nest as a stack on that
 * pointer. The remaining helpers handle scratch files, pump messages and run an instance on a
 * thread of its own.
 */
#include "tests/src/harness.h"

#include <mutex>

#include "src/qderror.h"
#include "src/shell.h"

namespace {

// Instances run on their own threads and may record a box while a test reads the list.
std::mutex g_boxesMutex;
std::vector<CapturedBox> g_boxes;

// The state of one closer. The hook is null while an inner closer stands in, and outer links to
// the closer that takes over again afterwards.
struct CloserState {
  HHOOK hook = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  int seen = 0;
  bool timedOut = false;
  bool asUser = false;
  POINT at{};
  CloserState* outer = nullptr;
};
thread_local CloserState* t_closer = nullptr;

// Both timers can run on the same dialog. With equal ids the second SetTimer would replace the
// first.
constexpr UINT_PTR kWatchdogTimer = 0x7E57;
constexpr UINT_PTR kInputTimer = 0x7E58;

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Delivers the closer's input as the system would, once the dialog's own
// start-up (focus, capture) is over: the timer fires only when the dialog's
// loop has nothing else to do.
void CALLBACK DeliverInput(HWND dialog, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until it is killed, and the input is to arrive once.
  KillTimer(dialog, id);
  if (!t_closer) return;
  if (!IsMouseMessage(t_closer->message)) {
    HWND focus = GetFocus();
    // The low word is a repeat count of 1. Bit 29 says that Alt is held, which a system key press
    // carries.
    LPARAM flags = t_closer->message == WM_SYSKEYDOWN ? 1 | (1 << 29) : 1;
    PostMessageA(focus ? focus : GetActiveWindow(), t_closer->message, t_closer->wParam, flags);
    return;
  }
  HWND target = GetCapture();
  if (!target) {
    target = WindowFromPoint(t_closer->at);
    // A disabled window, such as the owner of a modal dialog, gets no
    // mouse input at all.
    if (!target || !IsWindowEnabled(target)) return;
  }
  POINT point = t_closer->at;
  // Button messages carry client coordinates. They can be negative when the capturing window lies
  // elsewhere: screen point 620, 460 seen from a client area at 700, 500 is -80, -40.
  ScreenToClient(target, &point);
  PostMessageA(target, t_closer->message, t_closer->wParam, MAKELPARAM(point.x, point.y));
}

// Notes the timeout before ending the dialog, so a test can tell a forced end from one caused by
// its input.
void CALLBACK Watchdog(HWND dialog, UINT, UINT_PTR id, DWORD) {
  KillTimer(dialog, id);
  if (t_closer) t_closer->timedOut = true;
  EndDialog(dialog, 0);
}

// Runs before the window is active, with its handle in wParam. The message is posted, not sent, so
// that the dialog's own loop handles it later. Each activation counts, so a dialog activated twice
// adds two to seen.
LRESULT CALLBACK CloserHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && t_closer) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // The system's class for dialogs, which message boxes use too.
    if (std::string(className) == "#32770") {
      ++t_closer->seen;
      if (t_closer->asUser)
        SetTimer(window, kInputTimer, 1, DeliverInput);
      else
        PostMessageA(window, t_closer->message, t_closer->wParam, t_closer->lParam);
      // A dialog that ignores the message must not hang the tests.
      SetTimer(window, kWatchdogTimer, 5000, Watchdog);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// Returns a copy, so the caller can look through it without holding the lock.
std::vector<CapturedBox> CapturedBoxes() {
  std::lock_guard<std::mutex> lock(g_boxesMutex);
  return g_boxes;
}

void ClearCapturedBoxes() {
  std::lock_guard<std::mutex> lock(g_boxesMutex);
  g_boxes.clear();
}

// Answers OK at once without a window, so a box never blocks the thread that shows it. Null texts
// are stored as empty strings.
int CaptureMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  std::lock_guard<std::mutex> lock(g_boxesMutex);
  g_boxes.push_back({owner, text ? text : "", caption ? caption : "", flags});
  return IDOK;
}

namespace {

// A closer made while another is alive stands in for it until it ends.
void PushCloser(CloserState* state) {
  state->outer = t_closer;
  if (t_closer) {
    UnhookWindowsHookEx(t_closer->hook);
    t_closer->hook = nullptr;
  }
  t_closer = state;
  state->hook = SetWindowsHookExA(WH_CBT, CloserHook, nullptr, GetCurrentThreadId());
}

}  // namespace

DialogCloser::DialogCloser(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = new CloserState;
  state->message = message;
  state->wParam = wParam;
  state->lParam = lParam;
  PushCloser(state);
}

// No lParam is taken over, since DeliverInput works it out from the key or the point.
DialogCloser::DialogCloser(const UserInput& input) {
  auto* state = new CloserState;
  state->message = input.message;
  state->wParam = input.wParam;
  state->asUser = true;
  state->at = input.at;
  PushCloser(state);
}

// Works on the innermost closer of the calling thread, so closers must end on the thread that made
// them and in reverse order.
DialogCloser::~DialogCloser() {
  UnhookWindowsHookEx(t_closer->hook);
  CloserState* outer = t_closer->outer;
  delete t_closer;
  t_closer = outer;
  if (outer) outer->hook = SetWindowsHookExA(WH_CBT, CloserHook, nullptr, GetCurrentThreadId());
}

int DialogCloser::dialogsSeen() const { return t_closer->seen; }
bool DialogCloser::timedOut() const { return t_closer->timedOut; }

namespace {

struct RealBoxesState {
  HHOOK hook = nullptr;
  std::string caption;
  std::vector<ShownBox> shown;
};
thread_local RealBoxesState* t_realBoxes = nullptr;

LRESULT CALLBACK RealBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && t_realBoxes) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof caption);
    // The caption is read into 64 bytes, so one longer than 63 characters would not match.
    if (std::string(className) == "#32770" && t_realBoxes->caption == caption) {
      // The box is read and answered from its own message loop, once it
      // stands where the user would see it.
      SetTimer(window, 1, 10, [](HWND box, UINT, UINT_PTR id, DWORD) {
        KillTimer(box, id);
        ShownBox shown{GetWindow(box, GW_OWNER), {}};
        GetWindowRect(box, &shown.rect);
        // A timer procedure cannot capture, so it goes through the thread's pointer, which may be
        // null again by the time it runs.
        if (t_realBoxes) t_realBoxes->shown.push_back(shown);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      });
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The state must be in place before the hook can fire. There is one pointer per thread, so one
// such object at a time.
RealMessageBoxes::RealMessageBoxes(const char* caption) {
  t_realBoxes = new RealBoxesState;
  t_realBoxes->caption = caption;
  t_realBoxes->hook = SetWindowsHookExA(WH_CBT, RealBoxHook, nullptr, GetCurrentThreadId());
  SetMessageBoxHook(nullptr);
}

RealMessageBoxes::~RealMessageBoxes() {
  SetMessageBoxHook(CaptureMessageBox);
  UnhookWindowsHookEx(t_realBoxes->hook);
  delete t_realBoxes;
  t_realBoxes = nullptr;
}

const std::vector<ShownBox>& RealMessageBoxes::shown() const { return t_realBoxes->shown; }

std::string TempDirectory() {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  char dir[MAX_PATH];
  GetTempFileNameA(base, "brl", 0, dir);
  // GetTempFileName reserves the unique name by creating a file, which has to go before a
  // directory can take that name.
  DeleteFileA(dir);
  CreateDirectoryA(dir, nullptr);
  return std::string(dir) + "\\";
}

void WriteBytes(const std::string& path, const void* data, size_t size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sharing for writing lets this read a file that another handle still has open for writing. A
// missing file gives the same empty string as an empty one.
std::string ReadAll(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string data(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
  CloseHandle(file);
  data.resize(read);
  return data;
}

bool PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    InstanceDispatch(message);
  }
  return true;
}

// The thread sets window_ before it signals, so window() is settled once this returns; it is null
// when the start failed.
InstanceThread::InstanceThread() {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  WaitForSingleObject(ready_, 10000);
}

InstanceThread::~InstanceThread() {
  if (thread_) close();
  CloseHandle(ready_);
}

// May be called again: once the thread handle is gone, the stored exit code is returned. Without a
// window the thread ends by itself and is only waited for.
int InstanceThread::close() {
  if (!thread_) return static_cast<int>(exitCode_);
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  WaitForSingleObject(thread_, 10000);
  GetExitCodeThread(thread_, &exitCode_);
  CloseHandle(thread_);
  thread_ = nullptr;
  return static_cast<int>(exitCode_);
}

DWORD WINAPI InstanceThread::Run(LPVOID parameter) {
  auto* self = static_cast<InstanceThread*>(parameter);
  // Hooks are per thread, so a closer in the test would not reach dialogs shown here.
  DialogCloser closer;
  self->window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  // Signalled before the window is checked, so a failed start does not keep the constructor
  // waiting for ten seconds.
  SetEvent(self->ready_);
  if (!self->window_) {
    InstanceEnd();
    return 0;
  }
  int code = InstanceMessageLoop();
  InstanceEnd();
  return static_cast<DWORD>(code);
}
