// What the installer's steps share: the tables of the setup script, the
// command line, the destination, and the ways the steps speak to the user,
// which in the unattended mode become lines on stderr or in the log.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "install/infscript.h"
#include "install/instopts.h"

namespace inst {

inline constexpr const char* kInstallerCaption = "Brisel Vorlan Installer";

struct Setup {
  InstallScript script;
  Options options;
  std::string distDir;      // where INSTALL.INF and the font files were found
  std::string destination;  // confirmed by the user, without a final backslash
  HINSTANCE instance = nullptr;
  HWND main = nullptr;
  bool failed = false;  // a failure was already reported
};

// The one installation this process runs.
Setup& TheSetup();

// The destination directory of a file: the destination, or the destination
// and the path of the file's directories entry.
std::string DestinationDir(const FileInfo& file);

// Shows a dialog of the installer's resources owned by the main window;
// returns its result (1 go on, 0 stop).
INT_PTR DisplayDialogBox(const char* resource, DLGPROC procedure);

// Moves the dialog to the middle of the screen, a third from the top, and
// gives it the script's caption.
void CenterDialog(HWND dialog);

// "Do you Really Want to Cancel ...?"; true for Yes. No gives the focus back
// to the dialog's control 1.
bool ReallyCancel(HWND dialog);

// A stop message of the installer. Unattended, it is the failure line and no
// box is shown.
void ShowFailure(HWND owner, std::string_view text, const char* caption = kInstallerCaption);

// A question with OK and Cancel; unattended, the answer is OK.
bool AskOk(HWND owner, std::string_view text, const char* caption, UINT icon);

// A line of the log (unattended with /LOG= only).
void LogLine(std::string_view text);

// Lets waiting messages be handled, for `dialog` as a modal loop would, so
// that Cancel stays usable during a long step.
void PumpMessages(HWND dialog);

// The delay before a dialog starts its work: long enough for the user to
// read the dialog, none when nobody watches.
UINT StepDelay();

}  // namespace inst
