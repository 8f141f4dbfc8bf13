// The viewer process: one thread per instance, and a hidden host window
// through which a later start of the program asks for one more instance.
#include <vector>

#include "src/host.h"
#include "src/shell.h"

namespace {

// A later start recognises the running process only by this class name, so the name used to
// register the window and the one used to search for it must stay the same.
constexpr const char* kHostClass = "BriselInstanceHost";
constexpr const char* kStartMutex = "BriselViewerStart";
constexpr UINT WM_HOST_NEW_INSTANCE = WM_APP + 1;  // wParam: show command
constexpr UINT WM_HOST_INSTANCE_ENDED = WM_APP + 2;  // wParam: exit code

// Lives on the heap because StartInstance returns before the new thread has surely read it.
struct InstanceLaunch {
  HINSTANCE instance;
  int showCommand;
  HWND host;
};

// Copies and frees its parameter first, so InstanceMain may run for any length of time without
// holding it. The exit code is posted, not sent, so the thread ends without waiting for HostMain's
// loop.
DWORD WINAPI InstanceThread(LPVOID parameter) {
  InstanceLaunch launch = *static_cast<InstanceLaunch*>(parameter);
  delete static_cast<InstanceLaunch*>(parameter);
  int code = InstanceMain(launch.instance, launch.showCommand);
  PostMessageA(launch.host, WM_HOST_INSTANCE_ENDED, static_cast<WPARAM>(code), 0);
  return static_cast<DWORD>(code);
}

// The instance threads that have not been seen to end. An instance posts
// its end just before its thread returns, so the host waits for the threads
// themselves: the process is then ended at once (WinMain), which must not
// cut off an instance that is still finishing.
class InstanceThreads {
 public:
  ~InstanceThreads() {
    for (HANDLE thread : threads_) {
      WaitForSingleObject(thread, kExitWait);
      CloseHandle(thread);
    }
  }
  bool Start(HINSTANCE instance, int showCommand, HWND host) {
    // Threads that have ended are let go, so that the list does not grow.
    std::erase_if(threads_, [](HANDLE thread) {
      if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) return false;
      CloseHandle(thread);
      return true;
    });
    auto* launch = new InstanceLaunch{instance, showCommand, host};
    HANDLE thread = CreateThread(nullptr, 0, InstanceThread, launch, 0, nullptr);
    if (!thread) {
      delete launch;
      return false;
    }
    threads_.push_back(thread);
    return true;
  }

 private:
  // An instance that has posted its end returns at once; the wait is only
  // a bound.
  static constexpr DWORD kExitWait = 5000;
  std::vector<HANDLE> threads_;
};

class MutexHold {
public:
  explicit MutexHold(HANDLE mutex) : mutex_(mutex) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);
  }
  ~MutexHold() {
    if (mutex_) ReleaseMutex(mutex_);
  }
  MutexHold(const MutexHold&) = delete;
  MutexHold& operator=(const MutexHold&) = delete;

private:
  HANDLE mutex_;
};

}  // namespace

int HostMain(HINSTANCE instance, int showCommand) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kStartMutex);
  HWND host;
  {
    MutexHold hold(mutex);
    if (HWND running = FindWindowExA(HWND_MESSAGE, nullptr, kHostClass, nullptr)) {
      PostMessageA(running, WM_HOST_NEW_INSTANCE, static_cast<WPARAM>(showCommand), 0);
      CloseHandle(mutex);
      return 0;
    }
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = DefWindowProcA;
    hostClass.hInstance = instance;
    hostClass.lpszClassName = kHostClass;
    RegisterClassA(&hostClass);
    host = CreateWindowExA(0, kHostClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  }

  InstanceThreads threads;
  int running = 0;
  int lastCode = 0;
  if (threads.Start(instance, showCommand, host)) ++running;

  MSG message;
  while (running > 0 && GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_HOST_NEW_INSTANCE) {
      if (threads.Start(instance, static_cast<int>(message.wParam), host)) ++running;
    } else if (message.message == WM_HOST_INSTANCE_ENDED) {
      lastCode = static_cast<int>(message.wParam);
      if (--running == 0) {
        // A start that asked just now must not be lost: look for its
        // request while no other start can find the host window.
        MutexHold hold(mutex);
        MSG late;
        if (PeekMessageA(&late, host, WM_HOST_NEW_INSTANCE, WM_HOST_NEW_INSTANCE, PM_REMOVE) &&
            threads.Start(instance, static_cast<int>(late.wParam), host)) {
          ++running;
        } else {
          DestroyWindow(host);
          host = nullptr;
        }
      }
    } else {
      DispatchMessageA(&message);
    }
  }
  if (host) DestroyWindow(host);
  CloseHandle(mutex);
  return lastCode;
}
