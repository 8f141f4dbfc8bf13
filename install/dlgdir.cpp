// The destination dialog, making the destination and its subdirectories,
// and the free-space check.
#include <string>

#include "install/instpath.h"
#include "install/inststeps.h"
#include "install/instui.h"
#include "res/instres.h"

namespace inst {
namespace {

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes every missing directory of the path from the root down; the last
// one decides.
bool MakeDirectory(const std::string& path) {
  if (IsDirectory(path)) return true;
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
    const std::string part = path.substr(0, at);
    if (!IsDirectory(part)) CreateDirectoryA(part.c_str(), nullptr);
  }
  return CreateDirectoryA(path.c_str(), nullptr) || IsDirectory(path);
}

// Checks the destination typed or given and makes it with its
// subdirectories; says what is wrong and returns false otherwise.
bool MakeDestination(HWND owner, const std::string& entered) {
  Setup& s = TheSetup();
  const auto destination = NormalizeDestination(entered);
  if (!destination) {
    ShowFailure(owner, "Please enter a valid directory name, with drive letter and full path");
    return false;
  }
  if (!MakeDirectory(*destination)) {
    ShowFailure(owner, "Install was unable to create the directory.  Please enter a valid directory.");
    return false;
  }
  s.destination = *destination;
  s.script.dirs[0].path = *destination;
  // Every directories entry the script defines, not only the first lines'
  // count of them, so that a script that skips a letter still gets the
  // directories its files go to.
  for (size_t i = 1; i < s.script.dirs.size(); ++i) {
    if (s.script.dirs[i].defined && !MakeDirectory(s.destination + s.script.dirs[i].path)) {
      ShowFailure(owner,
                  "There was an error creating the child directories. Check for available disk space.");
      return false;
    }
  }
  LogLine("Destination " + s.destination);
  return true;
}

}  // namespace

bool ChooseDestination() {
  Setup& s = TheSetup();
  if (!s.options.silent) return DisplayDialogBox("INSTALLDIR", INSTALLDIRDLGPROC) == 1;
  return MakeDestination(s.main,
                         s.options.destination.empty() ? s.script.dirs[0].path : s.options.destination);
}

INT_PTR CALLBACK INSTALLDIRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  Setup& s = TheSetup();
  switch (message) {
    case WM_INITDIALOG: {
      CenterDialog(dialog);
      const std::string& offered =
          s.options.destination.empty() ? s.script.dirs[0].path : s.options.destination;
      HWND edit = GetDlgItem(dialog, IDC_INST_DESTINATION);
      SendMessageA(edit, EM_LIMITTEXT, kPathWidth, 0);
      SetWindowTextA(edit, offered.c_str());
      SendMessageA(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        char entered[kPathWidth + 1] = {};
        GetDlgItemTextA(dialog, IDC_INST_DESTINATION, entered, sizeof entered);
        if (MakeDestination(dialog, entered)) {
          EndDialog(dialog, 1);
        } else {
          s.failed = false;  // the user tries again
          SetFocus(GetDlgItem(dialog, IDC_INST_DESTINATION));
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        if (ReallyCancel(dialog)) EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

bool CheckForEnoughDiskSpace() {
  Setup& s = TheSetup();
  const uint64_t total = s.script.TotalBytes();
  // The 64-bit free space: the DOS figures of clusters and sectors stop at
  // 2 GB on the disks of today.
  // The destination itself names its drive, and a directory below a drive's
  // root is what the call takes also for mounted folders.
  ULARGE_INTEGER freeBytes{};
  const std::string dir = s.destination + "\\";
  if (!GetDiskFreeSpaceExA(dir.c_str(), &freeBytes, nullptr, nullptr)) return true;
  if (freeBytes.QuadPart >= total) return true;
  char text[400];
  snprintf(text, sizeof text,
           "Install needs %lluK of disk space to install %s.  Please run install again with a different "
           "directory, "
           "or choose a different drive",
           static_cast<unsigned long long>(total / 1024), s.script.packageName.c_str());
  ShowFailure(s.main, text, "Not Enough Disk Space");
  return false;
}

}  // namespace inst
