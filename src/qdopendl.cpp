// The file-open dialog: a name field, the files, subdirectories and drives
// of a directory, and the file chosen, opened and checked for its size.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/instance.h"
#include "src/qderror.h"

namespace {

constexpr LONG kLargestFile = 32767;

// Kept for the instance from one use of the dialog to the next.
struct OpenDialogState {
  std::string directory;
  std::string pattern = "*.ANT";
  std::string extension = ".ANT";
  std::string typed;
  OFSTRUCT opened{};
};
thread_local OpenDialogState t_open;

// The size in 64 bits: a 32-bit answer wraps for files past 4 GB.
bool QueryFileSize(HFILE file, int64_t& size) {
  LARGE_INTEGER end{};
  if (!SetFilePointerEx(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)), LARGE_INTEGER{}, &end, FILE_END))
    return false;
  size = end.QuadPart;
  return true;
}
std::atomic<FileSizeQuery> g_sizeQuery{QueryFileSize};

bool IsDirectoryEntry(const std::string& entry) {
  return entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
}

// "[-c-]" -> "c:", "[..]" -> "..\", "[name]" -> "name\".
std::string EntryDirectory(const std::string& entry) {
  if (entry.size() == 5 && entry[1] == '-' && entry[3] == '-') return std::string(1, entry[2]) + ":";
  return entry.substr(1, entry.size() - 2) + "\\";
}

std::string SelectedEntry(HWND dialog) {
  HWND files = GetDlgItem(dialog, IDC_OPEN_FILES);
  int selection = ListCurrent(files);
  return selection < 0 ? std::string() : ListGetText(files, selection);
}

void List(HWND dialog, const std::string& directory) {
  std::string spec = directory + t_open.pattern;
  char buffer[MAX_PATH];
  std::snprintf(buffer, sizeof buffer, "%s", spec.c_str());
  DlgDirListA(dialog, buffer, IDC_OPEN_FILES, IDC_OPEN_DIRECTORY, DDL_DRIVES | DDL_DIRECTORY);
  SetDlgItemTextA(dialog, IDC_OPEN_NAME, t_open.pattern.c_str());
}

// A typed name with a directory or a pattern: the directory part is kept,
// the rest becomes the pattern (and, when it names one, the extension).
void SplitAndList(HWND dialog, const std::string& name) {
  size_t split = name.find_last_of("\\:");
  std::string directory = split == std::string::npos ? std::string() : name.substr(0, split + 1);
  t_open.pattern = split == std::string::npos ? name : name.substr(split + 1);
  if (!directory.empty()) t_open.directory = directory;
  size_t dot = t_open.pattern.find('.');
  if (dot != std::string::npos && t_open.pattern.find_first_of("*?", dot) == std::string::npos)
    t_open.extension = t_open.pattern.substr(dot);
  List(dialog, t_open.directory);
}

void EnterDirectory(HWND dialog, const std::string& entry) {
  t_open.pattern = "*.ANT";
  SetDlgItemTextA(dialog, IDC_OPEN_NAME, t_open.pattern.c_str());
  // The listing changes the current directory; the kept directory stays.
  List(dialog, EntryDirectory(entry));
}

void OpenTyped(HWND dialog) {
  char field[128] = {};
  GetDlgItemTextA(dialog, IDC_OPEN_NAME, field, sizeof field);
  t_open.typed = field;
  if (t_open.typed.find_first_of("*?") != std::string::npos) return SplitAndList(dialog, t_open.typed);
  if (t_open.typed.empty()) {
    QdMessageBox(dialog, "No filename specified.", "", MB_OK | MB_ICONQUESTION);
    return;
  }
  std::string name = t_open.typed;
  size_t base = name.find_last_of("\\:");
  if (name.find('.', base == std::string::npos ? 0 : base) == std::string::npos) name += t_open.extension;
  HFILE file = OpenFile(name.c_str(), &t_open.opened, OF_READ | OF_SHARE_DENY_NONE);
  // A file that cannot be opened leaves the dialog open; the caller would
  // fail to read it anyway.
  if (file == HFILE_ERROR) {
    MessageBeep(0);
    return;
  }
  int64_t size = 0;
  const bool sized = g_sizeQuery.load()(file, size);
  _lclose(file);
  if (!sized) {
    // A file whose size cannot be found cannot be read either.
    char text[400];
    std::snprintf(text, sizeof text, "Cannot find the size of %s.", name.c_str());
    QdMessageBox(dialog, text, "", MB_OK | MB_ICONQUESTION);
    return;
  }
  if (size > kLargestFile) {
    char text[400];
    std::snprintf(text, sizeof text, "Not enough memory to load %s.\n%s exceeds %ld bytes.", name.c_str(),
                  name.c_str(), static_cast<long>(kLargestFile));
    QdMessageBox(dialog, text, "", MB_OK | MB_ICONQUESTION);
    return;
  }
  EndDialog(dialog, 1);
}

void OnFiles(HWND dialog, int code) {
  std::string entry = SelectedEntry(dialog);
  if (entry.empty()) return;
  if (code == LBN_SELCHANGE) {
    unsigned char last = static_cast<unsigned char>(entry.back());
    if (std::isalnum(last)) {
      t_open.typed = entry;
      SplitAndList(dialog, entry);
    } else if (entry == "[..]" || (entry.size() == 5 && entry[1] == '-')) {
      SetDlgItemTextA(dialog, IDC_OPEN_NAME, t_open.pattern.c_str());
    }
  } else if (code == LBN_DBLCLK) {
    if (IsDirectoryEntry(entry)) return EnterDirectory(dialog, entry);
    SetDlgItemTextA(dialog, IDC_OPEN_NAME, entry.c_str());
    SendDlgItemMessageA(dialog, IDC_OPEN_NAME, EM_SETSEL, 0, -1);
    OpenTyped(dialog);
  }
}

}  // namespace

void FileOpenSetSizeQuery(FileSizeQuery query) { g_sizeQuery.store(query ? query : QueryFileSize); }

void FileOpenPrepare(const char* directory) {
  if (t_open.directory.empty() && directory) t_open.directory = directory;
  t_open.pattern = "*.ANT";
}

INT_PTR CALLBACK QDOPENDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      List(dialog, t_open.directory);
      SetDlgItemTextA(dialog, IDC_OPEN_NAME, t_open.pattern.c_str());
      SendDlgItemMessageA(dialog, IDC_OPEN_NAME, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, IDC_OPEN_NAME));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OPEN_FILES:
          OnFiles(dialog, HIWORD(wParam));
          break;
        case IDOK:
        case IDC_OPEN_OPEN: {
          std::string entry = SelectedEntry(dialog);
          if (IsDirectoryEntry(entry))
            EnterDirectory(dialog, entry);
          else
            OpenTyped(dialog);
          break;
        }
        case IDC_OPEN_CANCEL:
          EndDialog(dialog, 0);
          break;
        default:  // Escape (IDCANCEL) does not close the dialog.
          break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

int FileOpenDialog(HWND owner, FileOpenResult& result) {
  INT_PTR chosen = DialogBoxParamA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr), "Open",
                                   owner, QDOPENDLG, 0);
  result.chosen = chosen == 1 ? 1 : 0;
  if (result.chosen) std::snprintf(result.path, sizeof result.path, "%s", t_open.opened.szPathName);
  return result.chosen;
}
