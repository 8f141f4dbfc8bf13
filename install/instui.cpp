#include "install/instui.h"

#include "install/instpath.h"

namespace inst {
namespace {

// One line: the installer's messages break their lines for a message box.
std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.front() == ' ') line.erase(line.begin());
  return line;
}

void WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// A program of the GUI subsystem has a stderr only when its starter gave it
// one (a shell's redirection, or Wine started from a terminal); otherwise the
// console of the starting program, if any, is the place for the line.
void WriteStderr(const std::string& line) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    err = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (err == INVALID_HANDLE_VALUE) return;
  }
  WriteAll(err, line + "\n");
}

}  // namespace

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

std::string DestinationDir(const FileInfo& file) {
  const Setup& s = TheSetup();
  const int index = InstallScript::DirIndex(file.dirId);
  if (index <= 0) return s.destination;
  return s.destination + s.script.dirs[static_cast<size_t>(index)].path;
}

INT_PTR DisplayDialogBox(const char* resource, DLGPROC procedure) {
  return DialogBoxParamA(TheSetup().instance, resource, TheSetup().main, procedure, 0);
}

void CenterDialog(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - h) / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Without a caption in the script the dialog keeps its own, so that it
  // can still be told apart on the screen.
  if (!TheSetup().script.captionName.empty()) SetWindowTextA(dialog, TheSetup().script.captionName.c_str());
}

bool ReallyCancel(HWND dialog) {
  const int answer = MessageBoxA(dialog, "Do you Really Want to Cancel Installation of Brisel Vorlan?",
                                 kInstallerCaption, MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) return true;
  if (HWND first = GetDlgItem(dialog, IDOK)) SetFocus(first);
  return false;
}

void ShowFailure(HWND owner, std::string_view text, const char* caption) {
  Setup& s = TheSetup();
  if (!s.options.silent) {
    MessageBoxA(owner, std::string(text).c_str(), caption, MB_OK | MB_ICONSTOP);
  } else if (!s.failed) {
    const std::string line = "install: " + OneLine(text);
    if (s.options.log.empty()) {
      WriteStderr(line);
    } else {
      LogLine(line);
    }
  }
  s.failed = true;
}

bool AskOk(HWND owner, std::string_view text, const char* caption, UINT icon) {
  if (TheSetup().options.silent) {
    LogLine(OneLine(text) + " OK");
    return true;
  }
  return MessageBoxA(owner, std::string(text).c_str(), caption, MB_OKCANCEL | icon) == IDOK;
}

void LogLine(std::string_view text) {
  const std::string& log = TheSetup().options.log;
  if (log.empty()) return;
  HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  WriteAll(file, std::string(text) + "\r\n");
  CloseHandle(file);
}

void PumpMessages(HWND dialog) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

UINT StepDelay() { return TheSetup().options.silent ? 1 : 1500; }

}  // namespace inst
