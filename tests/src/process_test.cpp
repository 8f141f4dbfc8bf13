// The program itself: a second start hands over to the running process,
// which then runs two instances, and closing both ends it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the program's path from the folder of the running test, so the result does not depend on
// the current directory. GetFullPathNameA resolves the ".." step.
std::string ViewerPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  dir.resize(dir.find_last_of('\\') + 1);
  char full[MAX_PATH];
  GetFullPathNameA((dir + "..\\src\\brisel.exe").c_str(), sizeof full, full, nullptr);
  return full;
}

// Owns a started program and its two handles. The destructor ends a program that is still running,
// so a failed assertion does not leave one behind to take over the next start.
struct Process {
  PROCESS_INFORMATION info{};
  explicit Process(const std::string& path) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Quoted because the path may contain blanks, at which the command line would otherwise be
    // split.
    std::string command = "\"" + path + "\"";
    started = CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info);
  }
  ~Process() {
    if (!started) return;
    // A timeout of 0 just asks whether the process is still running.
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
  // Returns the exit code, or STILL_ACTIVE on timeout; that value is not 0, so a hang fails the
  // checks for 0.
  DWORD waitExit(DWORD ms) {
    if (WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
  bool started = false;
};

// Lists the process's top-level windows of one class. The callback captures nothing, so its search
// data travels through the LPARAM.
std::vector<HWND> WindowsOf(DWORD pid, const char* className) {
  struct Search {
    DWORD pid;
    const char* className;
    std::vector<HWND> found;
  } search{pid, className, {}};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char name[32] = {};
        GetClassNameA(window, name, sizeof name);
        if (owner == s->pid && std::string(name) == s->className) s->found.push_back(window);
        // TRUE keeps the enumeration going past a match.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls up to 200 times at 50 ms, about 10 seconds, and returns as soon as enough windows exist.
// On timeout it returns what is there, so the caller's size check reports the shortfall.
std::vector<HWND> WaitForWindows(DWORD pid, const char* className, size_t count) {
  for (int i = 0; i < 200; ++i) {
    auto found = WindowsOf(pid, className);
    if (found.size() >= count) return found;
    Sleep(50);
  }
  return WindowsOf(pid, className);
}

TEST(Program, SecondStartHandsOverAndClosingBothEndsTheProcess) {
  std::string viewer = ViewerPath();
  Process first(viewer);
  ASSERT_TRUE(first.started) << viewer;
  ASSERT_EQ(WaitForWindows(first.info.dwProcessId, "Generic", 1).size(), 1u);
  // "#32770" is the system's class name for dialog boxes.
  EXPECT_EQ(WaitForWindows(first.info.dwProcessId, "#32770", 1).size(), 1u) << "the About box shows";

  Process second(viewer);
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.waitExit(10000), 0u) << "a second start hands over and exits";
  // Searched under the first process's id: the second window must appear there, not in the process
  // that has just exited.
  auto mains = WaitForWindows(first.info.dwProcessId, "Generic", 2);
  ASSERT_EQ(mains.size(), 2u) << "the running process shows a second main window";
  ASSERT_EQ(WaitForWindows(first.info.dwProcessId, "#32770", 2).size(), 2u);

  // The About boxes get their key before the main windows are told to close. Posting returns at
  // once, so a busy window cannot block the test.
  for (HWND about : WindowsOf(first.info.dwProcessId, "#32770")) PostMessageA(about, WM_KEYDOWN, VK_SPACE, 0);
  for (HWND window : mains) PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.waitExit(10000), 0u) << "closing both instances ends the program";
}

}  // namespace
