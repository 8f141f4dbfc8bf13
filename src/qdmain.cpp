// Start-up of an instance, its message loop and the end of its life.
#include <cstring>
#include <memory>

#include "res/resource.h"
#include "src/instance.h"
#include "src/marks.h"
#include "src/library.h"
#include "src/listbox.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\qdmain";
constexpr const char* kMainClass = "Generic";
constexpr unsigned long long kMinimumFreeMemory = 64 * 1024;

// The instance state lives as long as the instance's thread runs it.
thread_local std::unique_ptr<InstanceState> t_state;

unsigned long long SystemFreeMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys < status.ullAvailVirtual ? status.ullAvailPhys : status.ullAvailVirtual;
}

FreeMemoryFn g_freeMemory = SystemFreeMemory;

bool g_classesRegistered = false;

// Registers the window classes and allocates the table of open libraries.
// Returns 0 or the error id to report.
int FirstInstanceSetup(HINSTANCE instance) {
  std::string appName = LoadText(IDS_APPNAME, 9);
  WNDCLASSA main{};
  main.style = CS_DBLCLKS | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
  main.lpfnWndProc = QDPROC;
  main.cbClsExtra = 8;  // first word: number of running instances
  main.cbWndExtra = 8;  // the instance state
  main.hInstance = instance;
  main.hIcon = LoadIconA(instance, appName.c_str());
  main.hCursor = nullptr;
  main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  main.lpszMenuName = appName.c_str();
  main.lpszClassName = kMainClass;
  // A start-up that failed after registering leaves the class behind; a
  // class that exists already is the one this code registered.
  if (!RegisterClassA(&main) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return ERR_UNKNOWN;
  // The annotation editor's window class is registered here once the
  // annotation editor exists.

  if (g_freeMemory() < kMinimumFreeMemory) return ERR_NOMEM;
  if (int error = LibraryTableCreate()) return error;

  Instance().scrollArrowHeight = GetSystemMetrics(SM_CYHSCROLL);
  if (!ListBoxRegister(instance)) return ERR_NOMEM;
  return 0;
}

// A later instance adopts the table the first one allocated. Returns 0 or
// the error id to report.
int LaterInstanceSetup() {
  if (!GlobalLockPtr<LibraryTable>(LibraryTableHandle())) return ERR_LOCK;
  Instance().scrollArrowHeight = GetSystemMetrics(SM_CYHSCROLL);
  return 0;
}

void MeasureDisplay(HWND window, InstanceState& state) {
  WindowDC dc(window);
  int perInch = GetDeviceCaps(dc.get(), LOGPIXELSY);
  Instance().pageHeight = static_cast<int16_t>(11 * perInch);
  Instance().pageWidth = static_cast<int16_t>(8 * perInch + perInch / 2);
  state.pageWidth = Instance().pageWidth;
  state.pageHeight = Instance().pageHeight;
}

// A later instance starts on the library that the first open one names:
// it takes that library's directory as its own, finds the shared record
// through the library opener and opens its own handle to the master index.
// Returns 0 or the error id to report.
int AdoptOpenLibrary() {
  SharedLock lock;
  HGLOBAL first = LibraryTableGet(0);
  if (!first) return 0;
  InstanceGlobals& inst = Instance();
  {
    GlobalLockPtr<LibraryRecord> record(first);
    if (!record) return ERR_LOCK;
    const char* path = record->masterReopen.szPathName;
    const char* slash = std::strrchr(path, '\\');
    size_t length = slash ? static_cast<size_t>(slash - path + 1) : 0;
    if (length >= sizeof inst.libraryDirectory) length = sizeof inst.libraryDirectory - 1;
    std::memcpy(inst.libraryDirectory, path, length);
    inst.libraryDirectory[length] = '\0';
  }
  int slot = -1;
  HGLOBAL handle = LibraryOpen(0, &slot);
  GlobalLockPtr<LibraryRecord> record(handle);
  if (!record) return ERR_LOCK;
  HFILE file = OpenFile(record->masterReopen.szPathName, &record->masterReopen,
                        OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return ERR_OPEN;
  record->masterFile = file;
  inst.masterFile = file;
  return 0;
}

// The main window of another instance that was placed last: the one
// furthest down the cascade.
struct OtherWindows {
  HWND self;
  HWND newest = nullptr;
  RECT rect{};
};

BOOL CALLBACK FindOtherMain(HWND window, LPARAM parameter) {
  auto& found = *reinterpret_cast<OtherWindows*>(parameter);
  char name[16] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT rect;
  if (window != found.self && process == GetCurrentProcessId() && GetClassNameA(window, name, sizeof name) &&
      std::strcmp(name, kMainClass) == 0 && IsWindowVisible(window) && !IsIconic(window) && GetWindowRect(window, &rect) &&
      (!found.newest || rect.top + rect.left > found.rect.top + found.rect.left)) {
    found.newest = window;
    found.rect = rect;
  }
  return TRUE;
}

// Places a later instance's window below and to the right of the others by
// a caption and a frame, as Windows cascades new windows, so that it does
// not hide the one before it; at the work area's edge it starts again at
// the top left.
void Cascade(HWND window) {
  OtherWindows others{window};
  EnumWindows(FindOtherMain, reinterpret_cast<LPARAM>(&others));
  if (!others.newest) return;
  RECT own;
  GetWindowRect(window, &own);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(others.newest, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  LONG x = others.rect.left + step, y = others.rect.top + step;
  if (x + (own.right - own.left) > work.right || y + (own.bottom - own.top) > work.bottom) {
    x = work.left;
    y = work.top;
  }
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void SetFreeMemoryProbe(FreeMemoryFn probe) { g_freeMemory = probe ? probe : SystemFreeMemory; }

HWND InstanceStart(HINSTANCE instance, int showCommand, bool hidden) {
  InstanceGlobals& inst = Instance();
  inst = InstanceGlobals{};
  inst.instance = instance;

  bool first;
  {
    SharedLock lock;
    first = !g_classesRegistered;
    int error = first ? FirstInstanceSetup(instance) : LaterInstanceSetup();
    if (error) {
      ReportError(error, __LINE__, kModule);
      return nullptr;
    }
    g_classesRegistered = true;
  }

  inst.pointHand = LoadCursorA(instance, "PNTLEFTCUR");
  inst.hairCross = LoadCursorA(instance, "HAIRCROSSCUR");
  inst.accelerators = LoadAcceleratorsA(instance, LoadText(IDS_APPNAME, 9).c_str());
  if (!inst.accelerators) {
    ReportError(ERR_UNKNOWN, __LINE__, kModule);
    return nullptr;
  }

  inst.markRegion = CreateRectRgn(0, 0, 0, 0);

  t_state = std::make_unique<InstanceState>();
  std::string caption = LoadText(IDS_CAPTION, 26);
  HWND window = CreateWindowExA(0, kMainClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, instance, t_state.get());
  if (!window) {
    ReportError(ERR_INTERNAL, __LINE__, kModule);
    t_state.reset();
    return nullptr;
  }
  InstanceState& state = *t_state;
  state = InstanceState{};
  state.documentNumber = -1;
  state.librarySlot = -1;
  state.mainWindow = window;
  inst.mainWindow = window;

  if (!hidden) {
    Cascade(window);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
  }

  if (HMENU system = GetSystemMenu(window, FALSE)) {
    AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system, MF_STRING, CMD_ABOUT, LoadText(IDS_ABOUT, 9).c_str());
  } else {
    ReportError(ERR_UNKNOWN, __LINE__, kModule);
  }
  state.documentFile = 0;
  MarksClearSelection(state);

  char modulePath[MAX_PATH] = {};
  GetModuleFileNameA(instance, modulePath, sizeof modulePath);
  ProgramPathSet(modulePath);

  {
    SharedLock lock;
    SetInstanceCount(window, first ? 1 : InstanceCount(window) + 1);
  }

  if (!hidden) AboutShow(window);

  MeasureDisplay(window, state);
  inst.helpTopic = 1;
  inst.libraryPathText[0] = '\0';

  if (!first) {
    if (int error = AdoptOpenLibrary()) {
      ReportError(error, __LINE__, kModule);
      return nullptr;
    }
  }
  return window;
}

void InstanceDispatch(MSG& message) {
  InstanceGlobals& inst = Instance();
  if (inst.mainWindow && TranslateAcceleratorA(inst.mainWindow, inst.accelerators, &message)) return;
  TranslateMessage(&message);
  inst.scratch = nullptr;
  DispatchMessageA(&message);
}

int InstanceMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) InstanceDispatch(message);
  return static_cast<int>(message.wParam);
}

void InstanceEnd() {
  InstanceGlobals& inst = Instance();
  if (inst.mainWindow) DestroyWindow(inst.mainWindow);
  if (inst.markRegion) DeleteObject(inst.markRegion);
  if (inst.accelerators) DestroyAcceleratorTable(inst.accelerators);
  inst = InstanceGlobals{};
  t_state.reset();
}

int InstanceMain(HINSTANCE instance, int showCommand) {
  if (!InstanceStart(instance, showCommand)) {
    InstanceEnd();
    return 0;
  }
  int code = InstanceMessageLoop();
  InstanceEnd();
  return code;
}
