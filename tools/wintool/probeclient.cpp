/*
 * Carries one request to the probe DLL and brings its answer back as text. AskProbe loads the DLL,
 * creates the shared memory, hooks the window's thread and sends the registered message; the hook
 * writes its answer into that memory before the send returns. Every resource sits in an Owned, so
 * a StepFailure thrown at any step releases what was acquired so far, in reverse order.
 */
#include "tools/wintool/probeclient.h"

#include <cstring>

#include "tools/wintool/windows.h"

namespace {

// Owns a Win32 handle or resource for the length of one request.
template <class T, auto Release>
class Owned {
 public:
  explicit Owned(T value) : value_(value) {}
  ~Owned() {
    if (value_) Release(value_);
  }
  // A copy would release the same handle twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  T value_;
};

// The probe is looked for beside the driver's executable, whatever the current directory is.
std::string ProbePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  dir.resize(dir.find_last_of('\\') + 1);
  return dir + kProbeDllName;
}

}  // namespace

std::string AskProbe(HWND window, ProbeRequest request) {
  const std::string path = ProbePath();
  Owned<HMODULE, FreeLibrary> dll(LoadLibraryA(path.c_str()));
  if (!dll) throw StepFailure{"cannot load the probe " + path};
  auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll.get(), kProbeHookName)));
  if (!hook) throw StepFailure{"the probe " + path + " has no hook"};

  // The mapping must exist before the message goes out, because the hook opens it by name and
  // gives up silently if it is not there.
  Owned<HANDLE, CloseHandle> mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                        kProbeBytes,
                                                        ProbeMappingName(GetCurrentProcessId()).c_str()));
  if (!mapping) throw StepFailure{"cannot make the probe's shared memory"};
  Owned<void*, UnmapViewOfFile> view(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kProbeBytes));
  if (!view) throw StepFailure{"cannot map the probe's shared memory"};
  const uint32_t unanswered = kProbeUnanswered;
  // No real answer can have this length, as the hook caps it at kProbeBytes less the four length
  // bytes.
  std::memcpy(view.get(), &unanswered, sizeof unanswered);

  // A window destroyed meanwhile has no thread; a hook on thread 0 would be
  // a hook on every thread of the desktop, the driver's own included.
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread == 0) throw StepFailure{"the window is gone"};
  {
    // The inner block removes the hook as soon as the message is answered or has failed.
    Owned<HHOOK, UnhookWindowsHookEx> installed(SetWindowsHookExA(WH_CALLWNDPROC, hook, dll.get(), thread));
    if (!installed) throw StepFailure{"cannot install the probe on the window's thread"};
    static const UINT message = RegisterWindowMessageA(kProbeMessageName);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, request, static_cast<LPARAM>(GetCurrentProcessId()), SMTO_NORMAL,
                             20000, &result))
      throw StepFailure{"the window does not answer the probe"};
  }
  uint32_t length = 0;
  std::memcpy(&length, view.get(), sizeof length);
  if (length == kProbeUnanswered) throw StepFailure{"the probe did not run in the window's thread"};
  return std::string(static_cast<const char*>(view.get()) + sizeof length, length);
}
