// The document selection dialog: a library directory, the library's
// document list in one of three modes, and the document to open.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/doclists.h"
#include "src/errtext.h"
#include "src/document.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/marks.h"
#include "src/listbox.h"
#include "src/liststore.h"
#include "src/numfndlg.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/searchdlg.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\qdnewdoc";
// Section and key in WIN.INI where the directory of the last opened document is kept between runs.
constexpr const char* kSection = "Orrelin";
constexpr const char* kKey = "CDVolName";
constexpr const char* kMasterName = "CDMASTER.QDI";

// What DocumentOpen calls. It is never null, because SetDocumentOpener turns a null opener into
// the default.
std::atomic<DocumentOpenFn> g_opener{DocumentOpenDefault};

// What the dialog keeps for its instance while it is open.
struct DialogState {
  HWND dialog = nullptr;
  std::string remembered;  // library directory, with a trailing backslash
  std::string starting;    // directory when the dialog opened; Cancel returns to it
  int defaultButton = IDOK;
  int chosenIndex = -1;
  // The library current when the dialog opened and its number search
  // result, which Cancel gives back to it.
  HGLOBAL startingLibrary = nullptr;
  // The original result block, kept here while the library record works on a copy.
  HGLOBAL savedNumberResult = nullptr;
  // Needed beside savedNumberResult, since a library without a number search result saves a null
  // handle that Cancel must also give back.
  bool haveSaved = false;
  bool numberSearched = false;  // the search by number ran
};
thread_local DialogState t_dialog;

// "D:\LIB" becomes "D:\LIB\", but an empty text stays empty and "D:" keeps its meaning of the
// current directory on that drive.
std::string WithBackslash(std::string directory) {
  if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
  return directory;
}

// Both copies change together. strncpy leaves no terminator when the text fills the buffer, so the
// last byte is set by hand and a longer path is cut.
void SetLibraryDirectory(const std::string& directory) {
  InstanceGlobals& inst = Instance();
  std::strncpy(inst.libraryDirectory, directory.c_str(), sizeof inst.libraryDirectory - 1);
  inst.libraryDirectory[sizeof inst.libraryDirectory - 1] = '\0';
  std::strncpy(inst.dialogDirectory, directory.c_str(), sizeof inst.dialogDirectory - 1);
  inst.dialogDirectory[sizeof inst.dialogDirectory - 1] = '\0';
}

// The dialog's default id and the drawn borders are separate things, so the old button is
// restyled, the id set and the new button restyled. Asking for the current default again does
// nothing.
void SetDefaultButton(HWND dialog, int id) {
  if (t_dialog.defaultButton == id) return;
  SendDlgItemMessageA(dialog, t_dialog.defaultButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
  SendDlgItemMessageA(dialog, id, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  t_dialog.defaultButton = id;
}

// The controls that need an open library.
constexpr int kLibraryControls[] = {IDC_DOC_KEYWORDLIST, IDC_DOC_NUMBERLIST, IDC_DOC_ALLLIST, IDC_DOC_BOOKMARKED,
                                    IDC_DOC_BYKEYWORD,   IDC_DOC_BYNUMBER,   IDOK};

void ShowDisabled(HWND dialog) {
  for (int id : kLibraryControls) EnableWindow(GetDlgItem(dialog, id), FALSE);
  SetDefaultButton(dialog, IDC_DOC_OPENVOL);
}

void ShowEnabled(HWND dialog, const LibraryRecord& record) {
  for (int id : kLibraryControls) EnableWindow(GetDlgItem(dialog, id), TRUE);
  // A library without a keyword index cannot be searched by keyword.
  if (!record.search || !record.search->indexOpen) EnableWindow(GetDlgItem(dialog, IDC_DOC_BYKEYWORD), FALSE);
  const int radio = record.listMode == 1 ? IDC_DOC_KEYWORDLIST : record.listMode == 2 ? IDC_DOC_NUMBERLIST : IDC_DOC_ALLLIST;
  CheckRadioButton(dialog, IDC_DOC_KEYWORDLIST, IDC_DOC_ALLLIST, radio);
  CheckDlgButton(dialog, IDC_DOC_BOOKMARKED, record.bookmarkedOnly ? BST_CHECKED : BST_UNCHECKED);
}

// GlobalSize may be more than was asked for when the block was allocated, so the bytes can run
// past the real content and readers must find its end themselves. A block that cannot be locked
// gives an empty vector.
std::vector<uint8_t> BlockBytes(HGLOBAL block) {
  GlobalLockPtr<uint8_t> data(block);
  if (!data) return {};
  return std::vector<uint8_t>(data.get(), data.get() + GlobalSize(block));
}

// The caller owns the new block. A moveable block of 0 bytes would come back discarded and could
// not be locked, hence the 4 for an empty source.
HGLOBAL CopyBlock(HGLOBAL block) {
  std::vector<uint8_t> bytes = BlockBytes(block);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 4);
  GlobalLockPtr<uint8_t> data(copy);
  if (data && !bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  return copy;
}

bool DirectoryExists(const std::string& directory) {
  const DWORD attributes = GetFileAttributesA(directory.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Lists a directory into list box 12 and opens its library. Returns false
// when the listing failed; a directory that does not exist changes nothing.
bool ChangeDirectory(HWND dialog, const std::string& directory) {
  if (!DirectoryExists(directory)) return false;
  char pattern[MAX_PATH];
  std::snprintf(pattern, sizeof pattern, "%s*.QDI", WithBackslash(directory).c_str());
  // DlgDirList makes the directory current and writes its full path into the static text, which is
  // read back below: "D:" or a path with ".." thus becomes a full path.
  bool listed = DlgDirListA(dialog, pattern, IDC_DOC_FILES, IDC_DOC_DIRTEXT, DDL_DRIVES | DDL_DIRECTORY) != 0;
  char shown[MAX_PATH] = {};
  GetDlgItemTextA(dialog, IDC_DOC_DIRTEXT, shown, sizeof shown);
  if (!listed || !shown[0]) std::strncpy(shown, directory.c_str(), sizeof shown - 1);
  SetDlgItemTextA(dialog, IDC_DOC_DIRECTORY, shown);
  // LibraryOpen is given no path, so the directory has to be in the instance before the call.
  SetLibraryDirectory(WithBackslash(shown));
  SetDlgItemTextA(dialog, IDC_DOC_NAME, (WithBackslash(shown) + kMasterName).c_str());
  SendDlgItemMessageA(dialog, IDC_DOC_NAME, EM_SETSEL, 0, -1);
  int slot = -1;
  HGLOBAL record = LibraryOpen(0, &slot);
  if (record && !GlobalLockPtr<LibraryRecord>(record)) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    Instance().librarySlot = -1;
  }
  return listed;
}

// A directory the user chose that does not exist is named in a message;
// the dialog stays as it was.
void SayNoDirectory(const std::string& directory) {
  ShowErrorText(NameInText(LoadText(IDS_NO_DIRECTORY), directory).c_str());
}

// The default button is set last, because ShowDisabled and the notifications of the name field
// make Open Vol the default on their own.
void RefreshAndFocus(HWND dialog, int failFocus, int failDefault) {
  if (DocumentListRefresh(dialog)) {
    SetFocus(GetDlgItem(dialog, IDC_DOC_LIST));
    SetDefaultButton(dialog, IDOK);
  } else {
    ShowDisabled(dialog);
    SetFocus(GetDlgItem(dialog, failFocus));
    SetDefaultButton(dialog, failDefault);
  }
}

void OnInit(HWND dialog) {
  t_dialog = DialogState{};
  t_dialog.dialog = dialog;
  InstanceGlobals& inst = Instance();
  char value[129] = {};
  // The default text stands for a missing entry, which could not be told from an empty one
  // otherwise. A missing entry is written as empty and then counts as no directory.
  GetProfileStringA(kSection, kKey, "\x01", value, sizeof value);
  if (std::strcmp(value, "\x01") == 0) {
    WriteProfileStringA(kSection, kKey, "");
    value[0] = '\0';
  }
  std::string remembered = inst.libraryDirectory[0] ? WithBackslash(inst.libraryDirectory) : std::string(value);
  if (remembered.empty()) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    remembered = WithBackslash(current);
  }
  t_dialog.remembered = remembered;
  // A remembered directory may be gone; the program's own directory then takes its place, also as
  // the one Cancel returns to.
  if (!ChangeDirectory(dialog, remembered)) {
    t_dialog.remembered = ProgramDirectory();
    ChangeDirectory(dialog, t_dialog.remembered);
  }
  SetDlgItemTextA(dialog, IDC_DOC_NAME, (WithBackslash(inst.libraryDirectory) + kMasterName).c_str());

  HWND list = GetDlgItem(dialog, IDC_DOC_LIST);
  // From here on the list shows blocks that belong to the library record: a store of its own is
  // released first, and the flag keeps the control from freeing the record's.
  ListBoxReleaseStore(list);
  ListBoxSetOwnsStore(list, false);

  if (HGLOBAL handle = LibraryCurrent()) {
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) {
      ReportError(ERR_LOCK, __LINE__, kModule);
    } else {
      t_dialog.startingLibrary = handle;
      t_dialog.savedNumberResult = record->numberSearchResult;
      t_dialog.haveSaved = true;
      // The record goes on with a copy, so a search by number in this dialog may replace or free
      // its result while the original stays intact for OnCancel.
      if (record->numberSearchResult) record->numberSearchResult = CopyBlock(record->numberSearchResult);
    }
  }
  t_dialog.starting = t_dialog.remembered;
  SendDlgItemMessageA(dialog, IDC_DOC_NAME, EM_SETSEL, 0, -1);
  RefreshAndFocus(dialog, IDC_DOC_NAME, IDC_DOC_OPENVOL);
  if (InstanceState* state = InstanceStateOf(Instance().mainWindow); state && state->documentNumber >= 0) {
    int position = ListBoxPositionOf(list, state->documentNumber);
    if (position >= 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
  }
  BusyReset();
}

// The entry of list box 12 as a path: "[-c-]" is a drive, "[..]" the parent,
// "[name]" a directory, anything else a file name.
std::string EntryPath(HWND dialog, bool& isDirectory) {
  HWND files = GetDlgItem(dialog, IDC_DOC_FILES);
  int selection = ListCurrent(files);
  if (selection < 0) return {};
  std::string text = ListGetText(files, selection);
  isDirectory = text.size() >= 2 && text.front() == '[' && text.back() == ']';
  if (!isDirectory) return text;
  // "[-c-]" has 5 characters with dashes at positions 1 and 3 and gives "c:"; "[..]" just loses
  // its brackets and becomes "..\".
  if (text.size() == 5 && text[1] == '-' && text[3] == '-') return std::string(1, text[2]) + ":";
  return text.substr(1, text.size() - 2) + "\\";
}

void OnFilesCommand(HWND dialog, int code) {
  bool isDirectory = false;
  std::string path = EntryPath(dialog, isDirectory);
  if (path.empty()) return;
  if (code == LBN_SELCHANGE) {
    // A single click only prepares the name field for Open Vol. For a plain file the field gets
    // the master name without a directory, which OnOpenVol takes as the remembered directory.
    SetDlgItemTextA(dialog, IDC_DOC_NAME, ((isDirectory ? path : std::string()) + kMasterName).c_str());
  } else if (code == LBN_DBLCLK) {
    if (!isDirectory) {
      SetDlgItemTextA(dialog, IDC_DOC_NAME, path.c_str());
      SendDlgItemMessageA(dialog, IDC_DOC_NAME, EM_SETSEL, 0, -1);
      return;
    }
    // Relative entries ("..\", "name\") are taken from the listed directory.
    std::string target = path.size() == 2 && path[1] == ':' ? path : WithBackslash(Instance().libraryDirectory) + path;
    if (!DirectoryExists(target)) return SayNoDirectory(target);
    BusyBegin();
    t_dialog.remembered = target;
    ChangeDirectory(dialog, target);
    RefreshAndFocus(dialog, IDC_DOC_FILES, IDC_DOC_OPENVOL);
    BusyEnd();
  }
}

void ToggleBookmarked(HWND dialog) {
  if (HGLOBAL handle = LibraryCurrent()) {
    // The choice is kept in the library record, from which ShowEnabled sets the check box and the
    // refresh its filter. The lock ends with this statement, before the refresh takes its own.
    if (GlobalLockPtr<LibraryRecord> record(handle); record) record->bookmarkedOnly = !record->bookmarkedOnly;
  }
  DocumentListRefresh(dialog);
}

// Enter in the check box presses the default button, not the box. The handlers of Open Vol and OK
// ask this first and toggle the box instead of opening something.
bool BookmarkBoxHasFocus(HWND dialog) { return GetFocus() == GetDlgItem(dialog, IDC_DOC_BOOKMARKED); }

void OnOpenVol(HWND dialog) {
  if (BookmarkBoxHasFocus(dialog)) return ToggleBookmarked(dialog);
  char field[MAX_PATH] = {};
  GetDlgItemTextA(dialog, IDC_DOC_NAME, field, sizeof field);
  std::string text = field;
  size_t split = text.find_last_of("\\:");
  // "D:\LIB\CDMASTER.QDI" gives "D:\LIB\", "D:CDMASTER.QDI" gives "D:", and a name without a
  // separator gives the remembered directory. The file name itself is not used.
  std::string target = split != std::string::npos ? text.substr(0, split + 1) : t_dialog.remembered;
  if (!DirectoryExists(target)) return SayNoDirectory(target);
  t_dialog.remembered = target;
  ChangeDirectory(dialog, t_dialog.remembered);
  if (DocumentListRefresh(dialog)) {
    SetFocus(GetDlgItem(dialog, IDC_DOC_LIST));
    SetDefaultButton(dialog, IDOK);
  } else {
    ShowDisabled(dialog);
  }
}

// Opens document `index` of the list and, when it opened, leaves the
// dialog remembering the library's directory.
bool OpenAndLeave(HWND dialog, int index) {
  t_dialog.chosenIndex = index;
  // On failure the dialog stays open, with the remembered directory and the profile entry
  // unchanged.
  if (!DocumentOpen(Instance().mainWindow, index, Instance().masterFile)) return false;
  t_dialog.remembered = WithBackslash(Instance().libraryDirectory);
  WriteProfileStringA(kSection, kKey, t_dialog.remembered.c_str());
  t_dialog.dialog = nullptr;
  // Without a dialog there is no directory text for the library opener to
  // compare with.
  Instance().dialogDirectory[0] = '\0';
  EndDialog(dialog, 1);
  return true;
}

void OnOpenDoc(HWND dialog) {
  if (BookmarkBoxHasFocus(dialog)) return ToggleBookmarked(dialog);
  int index = ListBoxFirstSelectedIndex(GetDlgItem(dialog, IDC_DOC_LIST));
  if (index >= 0) OpenAndLeave(dialog, index);
}

// A document opened from the global search's found list leaves this
// dialog as Open Doc does; otherwise the list shows its mode again.
void OnByKeyword(HWND dialog) {
  const int index = GlobalSearchShow(dialog);
  if (index >= 0 && OpenAndLeave(dialog, index)) return;
  DocumentListRefresh(dialog);
}

void OnCancel(HWND dialog) {
  // The library that was current when the dialog opened becomes current
  // again (a library browsed to meanwhile stays open but is left), and gets
  // back the number search result it had then.
  t_dialog.remembered = t_dialog.starting;
  // The directory may have vanished while the dialog was open; the instance then still gets the
  // old path back.
  if (!ChangeDirectory(dialog, t_dialog.starting)) SetLibraryDirectory(t_dialog.starting);
  if (t_dialog.haveSaved) {
    if (GlobalLockPtr<LibraryRecord> record(t_dialog.startingLibrary); record) {
      // The record's present result is the copy made in OnInit or what a later search put there,
      // so it is freed before the original returns to the record.
      GlobalFreeClear(record->numberSearchResult);
      record->numberSearchResult = t_dialog.savedNumberResult;
      t_dialog.haveSaved = false;
    }
    // The list store and Next Doc and Previous Doc follow the result given
    // back, not the one the user cancelled.
    if (t_dialog.numberSearched) {
      DocumentListRefresh(dialog);
      NextDocumentMenu(Instance().mainWindow);
    }
  }
  t_dialog.dialog = nullptr;
  Instance().dialogDirectory[0] = '\0';
  EndDialog(dialog, 0);
}

void OnListMode(HWND dialog, int id) {
  // ShowEnabled checks the buttons from the record's listMode, so a button already checked stands
  // for the mode in force and the list need not be rebuilt.
  if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return;
  HGLOBAL handle = LibraryCurrent();
  if (!handle) return;
  {
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) return;
    // The braces end this lock before DocumentListRefresh locks the record again and reads the new
    // mode from it.
    record->listMode = static_cast<int16_t>(id == IDC_DOC_KEYWORDLIST ? 1 : id == IDC_DOC_NUMBERLIST ? 2 : 0);
  }
  BusyReset();
  BusyBegin();
  DocumentListRefresh(dialog);
  BusyEnd();
}

void OnDocumentList(HWND dialog, int code) {
  if (code == LBN_DBLCLK) return OnOpenDoc(dialog);
  if (code != LBN_SELCHANGE) return;
  int index = ListBoxFirstSelectedIndex(GetDlgItem(dialog, IDC_DOC_LIST));
  t_dialog.chosenIndex = index;
  EnableWindow(GetDlgItem(dialog, IDOK), index >= 0);
  SetDefaultButton(dialog, index >= 0 ? IDOK : IDC_DOC_OPENVOL);
}

}  // namespace

int DocumentOpen(HWND main, int index, HFILE master) { return g_opener.load()(main, index, master); }

void SetDocumentOpener(DocumentOpenFn opener) { g_opener.store(opener ? opener : DocumentOpenDefault); }

// Rebuilds the list from the current library by filtering the record's index in place and
// attaching it. Returns 1 when a list is attached, even if the filter leaves no document visible,
// and 0 when no library opens or it has no documents; RefreshAndFocus and OnOpenVol disable the
// library controls on 0.
int DocumentListRefresh(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_DOC_LIST);
  // Until the new list is attached the control shows none: a list left from
  // the previous library could otherwise be opened against this one.
  ListBoxAttachStore(list, nullptr, nullptr);
  int slot = -1;
  HGLOBAL handle = LibraryOpen(0, &slot);
  if (!handle) {
    Instance().librarySlot = -1;
    ShowDisabled(dialog);
    return 0;
  }
  GlobalLockPtr<LibraryRecord> record(handle);
  if (!record) return ReportError(ERR_LOCK, __LINE__, kModule);
  if (record->documentCount == 0) return 0;
  BusyBegin();
  ShowEnabled(dialog, *record);

  // The filter holds pointers to this vector and to limited, so both are declared outside the
  // branches and live until ApplyFilter is done.
  std::vector<doclist::Hit> source;
  doclist::Filter filter;
  if (record->listMode == 1) {
    if (!record->search) {
      BusyEnd();
      return ReportError(ERR_NULLHANDLE, __LINE__, kModule);
    }
    source = ListHits(record->search->record);
    filter.source = &source;
    filter.level = record->search->record.currentLevel;
    EnableWindow(GetDlgItem(dialog, IDC_DOC_ALLLIST), TRUE);
  } else if (record->listMode == 2 && record->numberSearchResult) {
    source = doclist::ReadHits(BlockBytes(record->numberSearchResult));
    filter.source = &source;
  }
  std::vector<uint16_t> limited;
  if (record->limitedDocuments) {
    limited = doclist::ReadLimited(BlockBytes(record->limitedDocuments));
    filter.limited = &limited;
  }
  const std::vector<uint8_t> bookmarks = DocumentsWithBookmarks(*record);
  filter.bookmarks = bookmarks;
  filter.bookmarkedOnly = record->bookmarkedOnly != 0;

  ListBoxSetMarker(list, '*');
  ListBoxSetLines(list, 2);
  ListBoxSetLineFont(list, 12, 1);
  ListBoxSetOwnsStore(list, false);
  ListBoxAttachStore(list, nullptr, nullptr);
  ListBoxSetHiddenMask(list, lst::kHidden);
  {
    GlobalLockPtr<ListIndexHeader> index(record->listIndex);
    if (!index) {
      BusyEnd();
      return ReportError(ERR_INTERNAL, __LINE__, kModule);
    }
    // The header is followed by 32-bit offsets: 40 bytes past the header make 10 entries. The
    // block may have room for more than are in use, so ApplyFilter gets the count as well.
    size_t entries = (GlobalSize(record->listIndex) - sizeof(ListIndexHeader)) / 4;
    std::span<uint32_t> offsets(reinterpret_cast<uint32_t*>(index.get() + 1), entries);
    // The filter works on the offsets in the block itself, and ListBoxNextShown reads the same
    // block, so the Next Doc and Previous Doc menu items follow what the list shows.
    index->visibleCount = static_cast<int16_t>(doclist::ApplyFilter(offsets, index->count, filter));
  }
  ListBoxAttachStore(list, record->listIndex, record->listBuffer);
  bool any = ListBoxVisibleCount(list) > 0;
  if (any) SendMessageA(list, LB_SETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDOK), any);
  SetDefaultButton(dialog, any ? IDOK : IDC_DOC_OPENVOL);
  BusyEnd();
  return 1;
}

INT_PTR CALLBACK QDNEWDOC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      // FALSE, because OnInit has set the focus itself and TRUE would let Windows move it.
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDC_DOC_FILES: OnFilesCommand(dialog, code); break;
        // Any notification from the name field counts, also the change caused by SetDlgItemText,
        // so Enter after typing opens the directory. Code that fills the field must set the
        // default button afterwards if it wants another.
        case IDC_DOC_NAME: SetDefaultButton(dialog, IDC_DOC_OPENVOL); break;
        case IDC_DOC_OPENVOL: OnOpenVol(dialog); break;
        case IDC_DOC_LIST: OnDocumentList(dialog, code); break;
        case IDC_DOC_KEYWORDLIST:
        case IDC_DOC_NUMBERLIST:
        case IDC_DOC_ALLLIST: OnListMode(dialog, id); break;
        case IDC_DOC_BOOKMARKED: ToggleBookmarked(dialog); break;
        case IDOK: OnOpenDoc(dialog); break;
        case IDCANCEL: OnCancel(dialog); break;
        case IDC_DOC_HELP: HelpShow(dialog, 2); break;
        case IDC_DOC_BYKEYWORD: OnByKeyword(dialog); break;
        case IDC_DOC_BYNUMBER:
          // Lets OnCancel know that the list and the menu must be refreshed once the old result is
          // back.
          t_dialog.numberSearched = true;
          NumberSearchOpen(dialog);
          break;
        default: break;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void DocumentSelectionShow(HWND owner) {
  DialogBoxParamA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr), "DOCBOX", owner, QDNEWDOC, 0);
}

void NextDocumentMenu(HWND main) {
  InstanceState* state = InstanceStateOf(main);
  bool next = false, previous = false;
  // Both commands stay disabled without an open document or a current library. The neighbours come
  // from the list index as last filtered.
  if (state && state->documentTitle[0] && state->documentNumber >= 0) {
    if (HGLOBAL handle = LibraryCurrent()) {
      GlobalLockPtr<LibraryRecord> record(handle);
      if (record) {
        next = ListBoxNextShown(record->listIndex, state->documentNumber) >= 0;
        previous = ListBoxPreviousShown(record->listIndex, state->documentNumber) >= 0;
      }
    }
  }
  MenuItemSet(main, CMD_NEXTDOC, next);
  MenuItemSet(main, CMD_PREVDOC, previous);
}

void NextDocument(HWND main, int command) {
  InstanceState* state = InstanceStateOf(main);
  if (!state) return;
  HGLOBAL handle = LibraryCurrent();
  if (!handle && state->librarySlot >= 0) handle = LibraryTableGet(state->librarySlot);
  if (!handle) {
    ReportError(ERR_NULLHANDLE, __LINE__, kModule);
    return;
  }
  std::optional<int> target;
  // The record is locked only within the braces below; target and master are copied out so that
  // DocumentOpen runs without this lock.
  HFILE master;
  {
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) return;
    std::vector<doclist::Hit> source;
    doclist::NextRequest request{.current = state->documentNumber,
                                 .count = record->documentCount,
                                 .forward = command == CMD_NEXTDOC,
                                 .bookmarkedOnly = record->bookmarkedOnly != 0};
    GlobalLockPtr<ListIndexHeader> index(record->listIndex);
    if (index) {
      size_t entries = (GlobalSize(record->listIndex) - sizeof(ListIndexHeader)) / 4;
      request.offsets = std::span<const uint32_t>(reinterpret_cast<const uint32_t*>(index.get() + 1), entries);
    }
    // The same choice of hits as in DocumentListRefresh, so stepping keeps to the keyword or
    // number search result that the list shows.
    if (record->listMode == 1) {
      if (record->search) {
        source = ListHits(record->search->record);
        request.source = &source;
        request.level = record->search->record.currentLevel;
      }
    } else if (record->listMode == 2 && record->numberSearchResult) {
      source = doclist::ReadHits(BlockBytes(record->numberSearchResult));
      request.source = &source;
    }
    target = doclist::NextTarget(request);
    master = record->masterFile;
  }
  if (!target) return;
  if (DocumentOpen(main, *target, master)) {
    InvalidateRect(main, nullptr, TRUE);
    return;
  }
  // A document that does not open leaves the shown one in place, with its
  // commands; the user picks another in the selection dialog.
  SendMessageA(main, WM_COMMAND, CMD_OPEN, 0);
}
