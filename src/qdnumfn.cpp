// The search by number ("Global Search By Number") and the function and
// type limits of the global search ("Set Global Search Limits"). Both leave
// their result in the library record, where the document selection dialog
// and the global search pick it up.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/doclists.h"
#include "src/document.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/listbox.h"
#include "src/numfndlg.h"
#include "src/numsrch.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/shared.h"
#include "src/winfile.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\qdnumfn";
constexpr int kHelpLimits = 4;
constexpr int kHelpNumber = 5;
constexpr int kNumberFilterBuffer = 24;

// Falls back to the module of the running executable when no instance handle has been recorded, so
// the dialog templates can still be found.
HINSTANCE Resources() { return Instance().instance ? Instance().instance : GetModuleHandleA(nullptr); }

// The span points into the locked block and is valid only while `data` holds the lock. GlobalSize
// may exceed the size asked for at allocation, so bytes can follow the list itself. A failed lock
// gives an empty span.
std::span<const uint8_t> BlockSpan(const GlobalLockPtr<uint8_t>& data, HGLOBAL block) {
  return data ? std::span<const uint8_t>(data.get(), GlobalSize(block)) : std::span<const uint8_t>();
}

// A selection or document list as the record keeps it: a 16-bit count,
// then the numbers. No block is no list.
std::optional<funclim::Numbers> CountedNumbers(HGLOBAL block) {
  if (!block) return std::nullopt;
  GlobalLockPtr<uint8_t> data(block);
  return doclist::ReadLimited(BlockSpan(data, block));
}

// A new block for a list, or null for no list; false when it cannot be made.
bool CountedBlock(const std::optional<funclim::Numbers>& numbers, HGLOBAL& block) {
  // Cleared first, so a caller that makes several blocks can test each handle and free those that
  // were made.
  block = nullptr;
  if (!numbers) return true;
  std::vector<uint16_t> words;
  // The count goes first: the list {3, 7} becomes the words 2, 3, 7, six bytes. An empty list
  // still gets a block holding the count 0, which keeps it distinct from no list, a null handle.
  words.push_back(static_cast<uint16_t>(numbers->size()));
  words.insert(words.end(), numbers->begin(), numbers->end());
  block = GlobalCopy(words.data(), words.size() * sizeof(uint16_t));
  return block != nullptr;
}

// --- Search by number ----------------------------------------------------

// The part numbers of the library's documents: each list item up to its TAB.
std::vector<std::string> DocumentNumbers(const LibraryRecord& record) {
  std::vector<std::string> numbers;
  int count = 0;
  // The lock covers reading the count alone and is gone before the loop. An index that cannot be
  // locked counts as empty, so no numbers are returned.
  if (GlobalLockPtr<ListIndexHeader> index(record.listIndex); index) count = index->count;
  for (int k = 0; k < count; ++k)
    numbers.emplace_back(numsrch::ItemNumber(ListBoxItemText(k, record.listIndex, record.listBuffer)));
  return numbers;
}

// Copies the record's list mode and last result into a value that numsrch can change freely;
// nothing reaches the record until StoreNumberState. The result stays unset when the record has no
// result block, while a block without hits gives a set but empty result. Hit levels are dropped
// here.
numsrch::State NumberState(const LibraryRecord& record) {
  numsrch::State state;
  state.listMode = record.listMode;
  if (record.numberSearchResult) {
    GlobalLockPtr<uint8_t> data(record.numberSearchResult);
    std::vector<uint16_t> result;
    for (const doclist::Hit& hit : doclist::ReadHits(BlockSpan(data, record.numberSearchResult)))
      result.push_back(hit.number);
    state.result = std::move(result);
  }
  return state;
}

// Stores the number search in the record: the result as a hit list with
// every document at level 0. False after reporting a block that cannot be
// made; the record then keeps its result.
bool StoreNumberState(LibraryRecord& record, const numsrch::State& state) {
  // Stays null when the state has no result; the record's result is then cleared below. The new
  // block is made before the old one is freed, which is what lets a failed allocation leave the
  // record untouched.
  HGLOBAL block = nullptr;
  if (state.result) {
    std::vector<doclist::Hit> hits;
    for (uint16_t n : *state.result) hits.push_back({n, 0});
    std::vector<uint8_t> bytes;
    doclist::WriteHits(hits, bytes);
    block = GlobalCopy(bytes.data(), bytes.size());
    if (!block) {
      ReportError(ERR_NOMEM, __LINE__, kModule);
      return false;
    }
  }
  GlobalFreeClear(record.numberSearchResult);
  record.numberSearchResult = block;
  record.listMode = static_cast<int16_t>(state.listMode);
  return true;
}

// OK or Reset. The dialog closes with 1 when the shown list must change.
void NumberCommand(HWND dialog, bool reset) {
  // The library handle, put there by WM_INITDIALOG.
  HGLOBAL handle = reinterpret_cast<HGLOBAL>(GetWindowLongPtrA(dialog, DWLP_USER));
  char field[numsrch::kFieldRead + 1] = {};
  GetDlgItemTextA(dialog, IDC_NUM_FIELD, field, sizeof field);
  numsrch::Outcome outcome;
  BusyBegin();
  {
    // This scope ends before the search messages are shown, so the record is not kept locked while
    // the user reads them.
    SharedLock shared;
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) {
      BusyEnd();
      ReportError(ERR_LOCK, __LINE__, kModule);
      return;
    }
    numsrch::State state = NumberState(*record);
    if (reset) {
      // Reset closes the dialog whether or not it changed anything; the change flag alone decides
      // between the results 1 and 0.
      outcome.changed = numsrch::Reset(state);
      outcome.close = true;
    } else {
      outcome = numsrch::Ok(field, DocumentNumbers(*record), state);
    }
    // The state is stored only when the dialog is about to close, so a refused entry leaves the
    // record as it was. If storing fails, the dialog stays open.
    if (outcome.close && !StoreNumberState(*record, state)) outcome.close = false;
  }
  BusyEnd();
  ShowSearchMessages(outcome.messages, __LINE__, kModule);
  if (reset) NextDocumentMenu(Instance().mainWindow);
  if (outcome.close) EndDialog(dialog, outcome.changed ? 1 : 0);
}

// --- Limits --------------------------------------------------------------

struct LimitsDialog {
  // Lives on the stack of GlobalLimitsShow for the length of the modal dialog; the window keeps a
  // pointer to it in DWLP_USER. `changed` is read after the dialog has closed.
  HGLOBAL library = nullptr;
  bool changed = false;
};

LimitsDialog* LimitsOf(HWND dialog) {
  return reinterpret_cast<LimitsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Call this only after ruling out kNone: whatever is not kOutside, kNone included, comes back as a
// read error.
int ReadFaultError(ReadFault fault) { return fault == ReadFault::kOutside ? ERR_SEEK : ERR_READ; }

// The master index of the library, opened again when it was closed. An
// error id, or 0.
int MasterFile(LibraryRecord& record) {
  // The reopened handle is kept in the record, so later calls use it again and callers here do not
  // close it.
  if (record.masterFile == HFILE_ERROR)
    record.masterFile = OpenFile(record.masterReopen.szPathName, &record.masterReopen, OF_READ | OF_REOPEN);
  return record.masterFile == HFILE_ERROR ? ERR_OPEN : 0;
}

// Fills a list with a table's names, selecting those of `selection`.
int FillList(HWND dialog, int list, HFileBytes& master, uint32_t offset, int16_t entrySize, int16_t count,
             const std::optional<funclim::Numbers>& selection) {
  std::vector<std::string> names;
  // The counts are signed 16-bit values. Testing for a positive one first matters because the cast
  // below would turn -1 into 65535 entries.
  if (count > 0) {
    ReadFault fault = funclim::ReadNames(master, offset, static_cast<uint16_t>(entrySize),
                                         static_cast<uint16_t>(count), names);
    if (fault != ReadFault::kNone) return ReadFaultError(fault);
  }
  HWND box = GetDlgItem(dialog, list);
  // Names go in by table order and are selected by that same index, which Chosen later reads back,
  // so the list box must not sort its entries. Since the whole table is read before the first name
  // is added, a failed read leaves the box empty.
  const std::vector<bool> shown = funclim::Shown(selection, names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[k].c_str()));
    if (shown[k]) SendMessageA(box, LB_SETSEL, TRUE, static_cast<LPARAM>(k));
  }
  return 0;
}

void OnLimitsInit(HWND dialog, LimitsDialog& d) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&d));
  // Taken before the shared lock below, as LibraryLimits takes and releases its own.
  const funclim::Limits limits = LibraryLimits(d.library);
  BusyBegin();
  int error = 0;
  {
    SharedLock shared;
    GlobalLockPtr<LibraryRecord> record(d.library);
    // The steps are chained so that the first error is the one reported: if the function table
    // cannot be read, the type table is not tried.
    if (!record) {
      error = ERR_LOCK;
    } else if (!(error = MasterFile(*record))) {
      HFileBytes master(record->masterFile);
      error = FillList(dialog, IDC_LIM_FUNCTIONS, master, record->functionTableOffset,
                       record->functionEntrySize, record->functionCount, limits.functions);
      if (!error)
        error = FillList(dialog, IDC_LIM_TYPES, master, record->typeTableOffset, record->typeEntrySize,
                         record->typeCount, limits.types);
    }
  }
  // No selection means no limit of that kind, and that is what a checked "All" box stands for.
  CheckDlgButton(dialog, IDC_LIM_ALLFUNCTIONS, limits.functions ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(dialog, IDC_LIM_ALLTYPES, limits.types ? BST_UNCHECKED : BST_CHECKED);
  BusyEnd();
  // A table that cannot be read leaves the library's limits as they are;
  // the user can only cancel.
  if (error) ReportError(error, __LINE__, kModule);
  SetFocus(GetDlgItem(dialog, IDC_LIM_FUNCTIONS));
}

int AllBoxOf(int list) { return list == IDC_LIM_FUNCTIONS ? IDC_LIM_ALLFUNCTIONS : IDC_LIM_ALLTYPES; }
int ListOf(int allBox) { return allBox == IDC_LIM_ALLFUNCTIONS ? IDC_LIM_FUNCTIONS : IDC_LIM_TYPES; }

// A click in a list while its "All" box is checked chooses the clicked
// entry alone.
void OnListClick(HWND dialog, int list) {
  // With "All" unchecked, the selection the list box made itself stands.
  if (IsDlgButtonChecked(dialog, AllBoxOf(list)) != BST_CHECKED) return;
  HWND box = GetDlgItem(dialog, list);
  // The caret gives the clicked entry and is read before the whole selection is dropped. With five
  // entries all selected, a click on the third leaves index 2 selected alone and "All" unchecked.
  const LRESULT clicked = SendMessageA(box, LB_GETCARETINDEX, 0, 0);
  SendMessageA(box, LB_SETSEL, FALSE, -1);
  if (clicked >= 0) SendMessageA(box, LB_SETSEL, TRUE, clicked);
  CheckDlgButton(dialog, AllBoxOf(list), BST_UNCHECKED);
}

void OnAllBox(HWND dialog, int allBox) {
  // A box already checked is left alone: "All" is given up by clicking an entry in its list, not
  // by clicking the box again.
  if (IsDlgButtonChecked(dialog, allBox) == BST_CHECKED) return;
  HWND box = GetDlgItem(dialog, ListOf(allBox));
  if (!box) {
    ReportError(ERR_LISTBOX, __LINE__, kModule);
    return;
  }
  CheckDlgButton(dialog, allBox, BST_CHECKED);
  RedrawOff(box);
  // Index -1 addresses all entries of the list box at once.
  SendMessageA(box, LB_SETSEL, TRUE, -1);
  RedrawOn(box);
}

std::vector<bool> Chosen(HWND dialog, int list) {
  HWND box = GetDlgItem(dialog, list);
  // A negative count, the list box's error answer, must become 0 before the cast, or it would ask
  // for a huge vector.
  std::vector<bool> chosen(static_cast<size_t>(std::max(0, ListCount(box))));
  // LB_GETSEL answers above 0 for a selected entry, 0 for an unselected one and -1 on error, so an
  // error counts as not selected.
  for (size_t k = 0; k < chosen.size(); ++k) chosen[k] = SendMessageA(box, LB_GETSEL, k, 0) > 0;
  return chosen;
}

// The function and type of every document, from the master index.
int ReadClasses(LibraryRecord& record, std::vector<funclim::Classified>& classes) {
  if (int error = MasterFile(record)) return error;
  HFileBytes master(record.masterFile);
  std::vector<qdi::DocumentRecord> documents;
  const ReadFault fault = qdi::ReadDocumentRecords(master, RecordLayout(record), 0,
                                                   static_cast<uint16_t>(record.documentCount), documents);
  if (fault != ReadFault::kNone) return ReadFaultError(fault);
  // Appended in record order, so with an empty `classes` on entry, an element's position is its
  // document's index.
  for (const qdi::DocumentRecord& doc : documents) classes.push_back({doc.function, doc.type});
  return 0;
}

void OnLimitsOk(HWND dialog, LimitsDialog& d) {
  const std::vector<bool> functions = Chosen(dialog, IDC_LIM_FUNCTIONS);
  const std::vector<bool> types = Chosen(dialog, IDC_LIM_TYPES);
  const funclim::Limits current = LibraryLimits(d.library);
  funclim::Outcome outcome;
  int error = 0;
  BusyBegin();
  {
    SharedLock shared;
    GlobalLockPtr<LibraryRecord> record(d.library);
    std::vector<funclim::Classified> classes;
    if (!record) {
      error = ERR_LOCK;
    } else if (!(error = ReadClasses(*record, classes))) {
      // The current keyword search must still find a document under the
      // new limits; the check runs it on a copy, through the master index
      // as it is open now (the search dialog binds its own file again
      // before its next step).
      std::optional<HFileBytes> master;
      funclim::SearchCheck check;
      SearchState* search = record->search;
      // Without a keyword search that has an open index and has got past level 0, `check` stays
      // empty and there is nothing to test the new limits against.
      if (search && search->indexOpen && search->record.currentLevel > 0) {
        master.emplace(record->masterFile);
        // The lambda holds references to `search` and `master`, so it may run only while the
        // record is locked and `master` exists. That is why `master` is declared outside this
        // branch and Ok is called within the same scope.
        check = [&](const funclim::Numbers& documents) {
          search->index.bind(*master);
          return funclim::KeywordSearchFinds(search->record, search->index, search->stopWords, documents);
        };
      }
      outcome = funclim::Ok(functions, types, classes, current, check);
    }
  }
  BusyEnd();
  if (error) return (void)ReportError(error, __LINE__, kModule);
  ShowSearchMessages(outcome.messages, __LINE__, kModule);
  // Storing comes after the scope above has ended, because LibraryLimitsSet locks the record
  // itself. A refused choice or a failed store keeps the dialog open with `changed` still false.
  if (!outcome.close || !LibraryLimitsSet(d.library, outcome.limits)) return;
  d.changed = outcome.changed;
  EndDialog(dialog, 1);
}

}  // namespace

// The lists are read out of their blocks while the record is locked, so callers need no lock to
// use them. A record that cannot be locked reads as having no limits.
funclim::Limits LibraryLimits(HGLOBAL library) {
  SharedLock shared;
  GlobalLockPtr<LibraryRecord> record(library);
  if (!record) return {};
  return {CountedNumbers(record->functionSelection), CountedNumbers(record->typeSelection),
          CountedNumbers(record->limitedDocuments)};
}

// Replaces all three lists or none. The new blocks are complete before an old one is freed, so on
// failure the record still holds its former limits.
bool LibraryLimitsSet(HGLOBAL library, const funclim::Limits& limits) {
  SharedLock shared;
  GlobalLockPtr<LibraryRecord> record(library);
  if (!record) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return false;
  }
  HGLOBAL functions = nullptr, types = nullptr, documents = nullptr;
  // Evaluation stops at the first failure. If the types block cannot be made, `functions` is freed
  // below and `documents` is still null.
  if (!CountedBlock(limits.functions, functions) || !CountedBlock(limits.types, types) ||
      !CountedBlock(limits.documents, documents)) {
    for (HGLOBAL block : {functions, types, documents})
      if (block) GlobalFree(block);
    ReportError(ERR_NOMEM, __LINE__, kModule);
    return false;
  }
  GlobalFreeClear(record->functionSelection);
  GlobalFreeClear(record->typeSelection);
  GlobalFreeClear(record->limitedDocuments);
  record->functionSelection = functions;
  record->typeSelection = types;
  record->limitedDocuments = documents;
  // An existing keyword search has its own document limit, which must follow the record's.
  if (record->search) record->search->record.limitDocuments = limits.documents;
  return true;
}

INT_PTR CALLBACK NFN_DLGDOCNUM(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetFocus(GetDlgItem(dialog, IDC_NUM_FIELD));
      // FALSE tells the dialog manager to keep the focus just set.
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_NUM_FIELD:
          EditFieldFilter(dialog, IDC_NUM_FIELD, CharRule::kNone, ValueRule::kNone, 0, 0,
                          kNumberFilterBuffer);
          break;
        case IDOK:
          NumberCommand(dialog, false);
          break;
        case IDC_NUM_RESET:
          NumberCommand(dialog, true);
          break;
        case IDCANCEL:
          EndDialog(dialog, 0);
          break;
        case IDC_NUM_HELP:
          HelpShow(dialog, kHelpNumber);
          break;
        default:
          break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

void NumberSearchOpen(HWND selectionDialog) {
  HGLOBAL library = LibraryCurrent();
  if (!library) return (void)ReportError(ERR_NULLHANDLE, __LINE__, kModule);
  const INT_PTR changed = DialogBoxParamA(Resources(), "NUMBBOX", selectionDialog, NFN_DLGDOCNUM,
                                          reinterpret_cast<LPARAM>(library));
  // Cancel and an unchanged result give 0, and a dialog that could not be created gives 0 or -1,
  // so anything but 1 leaves the selection dialog alone.
  if (changed != 1) return;
  CheckRadioButton(selectionDialog, IDC_DOC_KEYWORDLIST, IDC_DOC_ALLLIST, IDC_DOC_NUMBERLIST);
  CheckDlgButton(selectionDialog, IDC_DOC_BOOKMARKED, BST_UNCHECKED);
  DocumentListRefresh(selectionDialog);
}

INT_PTR CALLBACK NFN_DLGDOCFUNCTIONS(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnLimitsInit(dialog, *reinterpret_cast<LimitsDialog*>(lParam));
    return FALSE;
  }
  LimitsDialog* d = LimitsOf(dialog);
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet.
  if (!d || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_LIM_FUNCTIONS:
    case IDC_LIM_TYPES:
      // Focus changes are not clicks. OnLimitsInit puts the focus on the function list, and taking
      // that for a click would uncheck "All" and reduce the selection to the caret entry.
      if (code != LBN_SETFOCUS && code != LBN_KILLFOCUS) OnListClick(dialog, id);
      break;
    case IDC_LIM_ALLFUNCTIONS:
    case IDC_LIM_ALLTYPES:
      OnAllBox(dialog, id);
      break;
    case IDOK:
      OnLimitsOk(dialog, *d);
      break;
    case IDCANCEL:
      EndDialog(dialog, 0);
      break;
    case IDC_LIM_HELP:
      HelpShow(dialog, kHelpLimits);
      break;
    default:
      break;
  }
  return TRUE;
}

bool GlobalLimitsShow(HWND owner, HGLOBAL library) {
  LimitsDialog d;
  d.library = library;
  DialogBoxParamA(Resources(), "FUNCBOX", owner, NFN_DLGDOCFUNCTIONS, reinterpret_cast<LPARAM>(&d));
  // The dialog's own result is not needed: `changed` stays false after Cancel, after a dialog that
  // could not be created and after an OK that changed nothing.
  return d.changed;
}
