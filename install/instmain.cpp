// The installer's entry: reads the setup script and runs the steps in their
// fixed order, destination, space, copy, icons, fonts, each only when the
// ones before it succeeded.
#include <fstream>
#include <sstream>
#include <string>

#include "install/ddeprog.h"
#include "install/gasgauge.h"
#include "install/instpath.h"
#include "install/inststeps.h"
#include "install/instui.h"

namespace inst {
namespace {

LRESULT CALLBACK InstallWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = InstallWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "INSTALL");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "INSTALL";
  return RegisterClassA(&wc) && REGISTERGASGAUGE(instance) && ddeInit(instance);
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(full) : path;
}

std::string ExeDir() {
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe, n < MAX_PATH ? n : 0);
  const size_t slash = dir.find_last_of('\\');
  return slash == std::string::npos ? "." : dir.substr(0, slash);
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// INSTALL.INF from the current directory, else from beside install.exe;
// that directory is the distribution's, where the font files lie too. A
// script that cannot be found or read stops the installation: with empty
// tables it would install nothing and still report success.
bool ReadSetupScript() {
  Setup& s = TheSetup();
  std::string text;
  std::string dir = FullPath(".");
  if (!ReadWholeFile(JoinPath(dir, "INSTALL.INF"), text)) {
    dir = ExeDir();
    if (!ReadWholeFile(JoinPath(dir, "INSTALL.INF"), text)) {
      ShowFailure(s.main, "Install cannot find INSTALL.INF in the current directory or beside INSTALL.EXE.");
      return false;
    }
  }
  auto loaded = LoadInstallScript(text);
  if (auto* error = std::get_if<InfError>(&loaded)) {
    ShowFailure(s.main, DescribeInfError(*error));
    return false;
  }
  s.script = std::move(std::get<InstallScript>(loaded));
  s.distDir = dir;
  return true;
}

bool RunSteps() {
  Setup& s = TheSetup();
  const DWORD version = GetVersion();
  if (LOBYTE(LOWORD(version)) < 3) {
    ShowFailure(s.main, "Sorry, Windows must be a minimum ofVersion 3.0 to install Vorlan.",
                "Wrong Windows Version");
    return false;
  }
  if (!ReadSetupScript() || !ChooseDestination() || !CheckForEnoughDiskSpace()) return false;
  if (DisplayDialogBox("FILECOPY", FILECOPYDLGPROC) != 1) return false;
  if (!AddIcons()) return false;
  if (DisplayDialogBox("FONTCOPY", FONTCOPYDLGPROC) != 1) return false;
  // A window that does not answer must not hold up the end of the
  // installation.
  SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("ZarvikFonts"),
                      SMTO_ABORTIFHUNG, 2000, nullptr);
  LogLine("Installation Successful!");
  if (!s.options.silent) MessageBoxA(s.main, "      Installation Successful!", kInstallerCaption, MB_OK);
  return true;
}

// The files a starting program asked to have deleted (a copy of the
// installer it put in the temporary directory). Only files inside the
// temporary directory are deleted, so that a mistyped argument can never
// remove a user's file.
void DeleteCommandLineFiles() {
  char temp[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return;
  const std::string tempDir = FullPath(temp);
  for (const std::string& file : TheSetup().options.deleteFiles) {
    const std::string full = FullPath(file);
    if (IsBelow(full, tempDir)) {
      DeleteFileA(full.c_str());
    } else {
      LogLine("Not deleted (outside the temporary directory): " + full);
    }
  }
}

}  // namespace
}  // namespace inst

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  using namespace inst;
  SetErrorMode(SEM_FAILCRITICALERRORS);
  Setup& s = TheSetup();
  s.instance = instance;
  OptionsResult parsed = ParseOptions(commandLine ? commandLine : "");
  if (!parsed.options) {
    s.options.silent = true;  // nobody asked for dialogs that could show it
    ShowFailure(nullptr, parsed.error);
    return 2;
  }
  s.options = *parsed.options;
  if (!s.options.log.empty()) DeleteFileA(s.options.log.c_str());
  if (!RegisterClasses(instance)) return 1;
  s.main = CreateWindowA("INSTALL", "Install", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                         nullptr, nullptr, instance, nullptr);
  if (!s.main) return 1;

  const bool ok = RunSteps();
  if (!ok && !s.failed && s.options.silent) ShowFailure(s.main, "Installation was cancelled.");
  PostMessageA(s.main, WM_CLOSE, 0, 0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DeleteCommandLineFiles();
  return ok ? 0 : 1;
}
