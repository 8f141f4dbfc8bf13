// The copy dialog: one file per posted command, each copied in chunks with
// the gauge following, the overwrite question, and the Insert Disk dialog
// when a source cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "install/copychunks.h"
#include "install/gasgauge.h"
#include "install/gaugestate.h"
#include "install/instpath.h"
#include "install/inststeps.h"
#include "install/instui.h"
#include "res/instres.h"

namespace inst {
namespace {

// NextFile picks the next step from this: kDone moves on, kReadFailed may retry the same file, and
// kStopped does nothing more because the Cancel handler has already ended the dialog.
enum class Copied { kDone, kRefused, kReadFailed, kWriteFailed, kStopped };

struct CopyState {
  HWND gauge = nullptr;
  size_t index = 0;
  bool stop = false;                 // the dialog was cancelled during a copy
  // In the order of script.disks, so DiskIndex serves both. A place given in the Insert Disk
  // dialog replaces the entry and holds for later files of that disk.
  std::vector<std::string> roots;    // per disk: where its files are found
  // Kept across retries, so a file tried again after a disk change does not repeat the question.
  std::vector<bool> overwriteAsked;  // per file: the user already said OK
};

CopyState& State() {
  static CopyState state;
  return state;
}

// What the Insert Disk dialog shows and gives back.
struct DiskRequest {
  // Goes in as the disk's current root and comes back as the text typed, but only on OK.
  std::string path;
  std::string name;
};
DiskRequest& Request() {
  static DiskRequest request;
  return request;
}

size_t DiskIndex(char id) {
  const auto& disks = TheSetup().script.disks;
  for (size_t i = 0; i < disks.size(); ++i) {
    if (disks[i].id == id) return i;
  }
  return 0;  // the script reader lets no file name an unknown disk
}

// Worked out anew on each call, so a retry sees a root that AskForDisk has just changed.
std::string SourceDir(const FileInfo& file) {
  return JoinPath(State().roots[DiskIndex(file.diskId)], file.subdir);
}

// Closes on every early return. Close() is for callers that need the result, and resets the handle
// so that the destructor does not close it twice.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  bool Close() {
    const bool ok = CloseHandle(h) != 0;
    h = INVALID_HANDLE_VALUE;
    return ok;
  }
};

// Copies into a new file beside the destination and puts it in place only
// when the copy is whole: a copy that breaks off leaves an existing file as
// it was instead of truncated.
Copied CopyOneFile(HWND dialog, size_t index) {
  CopyState& st = State();
  const FileInfo& file = TheSetup().script.files[index];
  const std::string destDir = DestinationDir(file);
  const std::string dest = JoinPath(destDir, file.name);
  const std::string source = JoinPath(SourceDir(file), file.name);

  const DWORD attributes = GetFileAttributesA(dest.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !st.overwriteAsked[index]) {
    char text[300];
    snprintf(text, sizeof text,
             "Another copy of %s has been\ndetected in the target directory.  Is it OK\nto proceed, or do "
             "you wish to "
             "cancel Install?",
             file.name.c_str());
    if (!AskOk(nullptr, text, kInstallerCaption, MB_ICONINFORMATION)) return Copied::kRefused;
    st.overwriteAsked[index] = true;
  }

  Handle src;
  src.h = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size{};
  if (src.h == INVALID_HANDLE_VALUE || !GetFileSizeEx(src.h, &size)) return Copied::kReadFailed;
  char temp[MAX_PATH];
  // With 0 as the number, the call also creates the file, so each failure from here on has to
  // delete it. Being in the destination directory, it can be renamed into place without a second
  // copy.
  if (!GetTempFileNameA(destDir.c_str(), "brs", 0, temp)) return Copied::kWriteFailed;
  Handle dst;
  dst.h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (dst.h == INVALID_HANDLE_VALUE) {
    DeleteFileA(temp);
    return Copied::kWriteFailed;
  }

  const ChunkIo io{[&](char* buffer, uint32_t n) -> int64_t {
                     DWORD got = 0;
                     // A confirmed Cancel makes the next read fail, which is how CopyChunks is
                     // made to end early; st.stop later tells this from a real read error.
                     if (st.stop || !ReadFile(src.h, buffer, n, &got, nullptr)) return -1;
                     return got;
                   },
                   [&](const char* buffer, uint32_t n) {
                     DWORD put = 0;
                     // A write that succeeds but stores fewer bytes than asked counts as failed.
                     return WriteFile(dst.h, buffer, n, &put, nullptr) && put == n;
                   },
                   [&](uint64_t range) { GaugeCommand(st.gauge, kGaugeRange, range); },
                   [&](uint64_t position) {
                     GaugeCommand(st.gauge, kGaugePosition, position);
                     // Cancel is handled in here, in the middle of the copy, so st.stop can change
                     // between two chunks.
                     PumpMessages(dialog);
                   }};
  CopyResult result = CopyChunks(static_cast<uint64_t>(size.QuadPart), io);
  FILETIME written;
  // The source's time is set while both handles are still open.
  if (result == CopyResult::kOk && GetFileTime(src.h, nullptr, nullptr, &written)) {
    SetFileTime(dst.h, nullptr, nullptr, &written);
  }
  // An error may show only at closing, so a failed close spoils a good copy; an earlier failure
  // keeps its own result.
  if (!dst.Close() && result == CopyResult::kOk) result = CopyResult::kWriteFailed;
  src.Close();
  // The stop flag is tested again because Cancel may come after the last read: a file of 32,768
  // bytes pumps messages after its second chunk and then reads no more. The temporary file was
  // opened without sharing, so it must be closed before the move.
  if (result == CopyResult::kOk && !st.stop &&
      MoveFileExA(temp, dest.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Copied::kDone;
  }
  DeleteFileA(temp);
  if (st.stop) return Copied::kStopped;
  // A failed move arrives here with kOk and is reported as a write failure.
  return result == CopyResult::kReadFailed ? Copied::kReadFailed : Copied::kWriteFailed;
}

// The Insert Disk dialog for the file's disk; true when the user gave a
// place to look again.
bool AskForDisk(HWND dialog, const FileInfo& file) {
  CopyState& st = State();
  const size_t disk = DiskIndex(file.diskId);
  Request() = {st.roots[disk], TheSetup().script.disks[disk].name};
  if (DisplayDialogBox("INSERTDISK", INSERTDISKDLGPROC) != 1) return false;
  BringWindowToTop(dialog);
  std::string path = Request().path;
  if (path.empty() || path.back() != '\\') path += '\\';
  st.roots[disk] = path;
  return true;
}

// Handles the file at st.index and posts the command for the next one, so the dialog gets its
// messages between files. The index advances only at the end; returning earlier either closes the
// dialog or leaves the same file to be tried again.
void NextFile(HWND dialog) {
  CopyState& st = State();
  const auto& files = TheSetup().script.files;
  if (st.index < files.size() && files[st.index].copy) {
    const FileInfo& file = files[st.index];
    SetDlgItemTextA(dialog, IDC_INST_COMPONENT, file.component.c_str());
    SetDlgItemTextA(dialog, IDC_INST_TODIR, DestinationDir(file).c_str());
    SetDlgItemTextA(dialog, IDC_INST_FILE, file.name.c_str());
    switch (CopyOneFile(dialog, st.index)) {
      case Copied::kDone:
        LogLine("Copied " + JoinPath(DestinationDir(file), file.name));
        break;
      case Copied::kStopped:
        return;
      case Copied::kRefused:
        // Refusing to overwrite asks whether to stop; No keeps the file that
        // is there and goes on with the next one.
        if (ReallyCancel(dialog)) {
          EndDialog(dialog, 0);
          return;
        }
        break;
      case Copied::kWriteFailed:
        ShowFailure(dialog, "Install could not write " + JoinPath(DestinationDir(file), file.name) +
                                ".  Check the destination and the available disk space.");
        EndDialog(dialog, 0);
        return;
      case Copied::kReadFailed:
        // A silent run has nobody to name another place, so an unreadable source ends it.
        if (TheSetup().options.silent) {
          ShowFailure(dialog, "Install could not read " + JoinPath(SourceDir(file), file.name) + ".");
          EndDialog(dialog, 0);
        } else if (!AskForDisk(dialog, file)) {
          EndDialog(dialog, 0);
        } else {
          PostMessageA(dialog, WM_COMMAND, IDM_INST_NEXTFILE, 0);  // the same file again
        }
        return;
    }
  }
  // Reached after a copy, after a refusal that did not cancel, and for files not marked for
  // copying.
  ++st.index;
  // With 3 files, the index becomes 3 after the last one and IDOK is posted, which ends the dialog
  // with 1.
  PostMessageA(dialog, WM_COMMAND, st.index < files.size() ? IDM_INST_NEXTFILE : IDOK, 0);
}

}  // namespace

INT_PTR CALLBACK FILECOPYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  CopyState& st = State();
  switch (message) {
    case WM_INITDIALOG: {
      CenterDialog(dialog);
      const Setup& s = TheSetup();
      // Clears what an earlier showing left, above all stop and the roots, which are appended to
      // below.
      st = CopyState{};
      st.gauge = GetDlgItem(dialog, IDC_INST_GAUGE);
      for (const DiskInfo& d : s.script.disks) st.roots.push_back(JoinPath(s.distDir, d.path));
      st.overwriteAsked.assign(s.script.files.size(), false);
      SetTimer(dialog, 1, StepDelay(), nullptr);
      return TRUE;
    }
    case WM_TIMER:
      // The timer would repeat; one tick is enough to start the chain of posted commands.
      KillTimer(dialog, 1);
      PostMessageA(dialog, WM_COMMAND, TheSetup().script.files.empty() ? IDOK : IDM_INST_NEXTFILE, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDM_INST_NEXTFILE:
          // Drops a step that was still queued when Cancel was confirmed.
          if (!st.stop) NextFile(dialog);
          return TRUE;
        case IDOK:
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          if (ReallyCancel(dialog)) {
            // EndDialog does not unwind a copy that is running further up the stack; the flag
            // makes CopyOneFile give up and delete its temporary file.
            st.stop = true;
            EndDialog(dialog, 0);
          }
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK INSERTDISKDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      MessageBeep(0);
      CenterDialog(dialog);
      SetDlgItemTextA(dialog, IDC_INST_DESTINATION, Request().path.c_str());
      SetDlgItemTextA(dialog, IDC_INST_DISKNAME, Request().name.c_str());
      // At most 244 characters, which fits the MAX_PATH buffer read on OK and leaves room for a
      // file name to be added.
      SendDlgItemMessageA(dialog, IDC_INST_DESTINATION, EM_LIMITTEXT, MAX_PATH - 16, 0);
      SendDlgItemMessageA(dialog, IDC_INST_DESTINATION, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, IDC_INST_DESTINATION));
      // FALSE keeps the focus just set; TRUE would let the system move it to the default control.
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        char path[MAX_PATH] = {};
        GetDlgItemTextA(dialog, IDC_INST_DESTINATION, path, sizeof path);
        Request().path = path;
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        // Answering No leaves the dialog open for another try; 0 makes AskForDisk return false,
        // and the copy dialog then ends too.
        if (ReallyCancel(dialog)) EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace inst
