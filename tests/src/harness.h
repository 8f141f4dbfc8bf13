// Helpers for tests that drive the viewer's real windows in-process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CapturedBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT flags;
};

// Message boxes shown since the last Clear, in order. The hook is installed
// for the whole test program by main().
std::vector<CapturedBox> CapturedBoxes();
void ClearCapturedBoxes();
int CaptureMessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// A user's key press or click, delivered as the system delivers it: a key
// to the window that has the focus (the active window when none has it), a
// mouse button to the window that holds the mouse capture, or else to the
// enabled window under the pointer, at the screen point `at`.
struct UserInput {
  UINT message;
  WPARAM wParam;
  POINT at;
};

// While alive, every dialog that becomes active on this thread is sent
// `message` (by default a key press), as a user closing it would.
class DialogCloser {
public:
  explicit DialogCloser(UINT message = WM_KEYDOWN, WPARAM wParam = VK_SPACE, LPARAM lParam = 0);
  // Once the dialog is up and waiting for the user, `input` is delivered.
  explicit DialogCloser(const UserInput& input);
  ~DialogCloser();
  DialogCloser(const DialogCloser&) = delete;
  DialogCloser& operator=(const DialogCloser&) = delete;
  int dialogsSeen() const;
  // True when a dialog stayed open until the watchdog closed it.
  bool timedOut() const;
};

// While alive, message boxes are the system's own instead of captured ones:
// each box with the given caption that becomes active on this thread is
// noted (owner and place) and answered with OK, as a user would close it.
struct ShownBox {
  HWND owner;
  RECT rect;
};
class RealMessageBoxes {
public:
  explicit RealMessageBoxes(const char* caption);
  ~RealMessageBoxes();
  RealMessageBoxes(const RealMessageBoxes&) = delete;
  RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;
  const std::vector<ShownBox>& shown() const;
};

// A new empty directory under the system's temporary directory, with a
// trailing backslash.
std::string TempDirectory();
void WriteBytes(const std::string& path, const void* data, size_t size);
bool FileExists(const std::string& path);
std::string ReadAll(const std::string& path);

// Handles the messages waiting for this thread as the instance's loop does.
// Returns false when a quit message was among them.
bool PumpPending();

// An instance of the viewer on a thread of its own, as a later start of the
// program makes one. The destructor closes it if the test did not.
class InstanceThread {
public:
  InstanceThread();
  ~InstanceThread();
  InstanceThread(const InstanceThread&) = delete;
  InstanceThread& operator=(const InstanceThread&) = delete;
  HWND window() const { return window_; }
  // Closes the main window and waits for the thread; returns its exit code.
  int close();

private:
  static DWORD WINAPI Run(LPVOID self);
  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
  HWND window_ = nullptr;
  DWORD exitCode_ = 0;
};
