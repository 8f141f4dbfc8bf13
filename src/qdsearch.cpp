// The keyword search dialogs: "Document Search" on the open document's
// pages and "Global Search By Keyword" on the library's documents. Both run
// the search engine on the search of their document or library; what they
// change stays there when they close, except after Cancel, which gives the
// search back as it was when the dialog opened.
#include "src/searchdlg.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/doclists.h"
#include "src/found.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/listbox.h"
#include "src/navigate.h"
#include "src/numfndlg.h"
#include "src/pages.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winfile.h"
#include "src/winutil.h"
#include "src/wordpos.h"

namespace {

constexpr const char* kModule = "src\\qdsearch";
constexpr int kFieldLimit = 35;
constexpr int kFoundColumnWidth = 150;
constexpr int kHelpDocumentSearch = 8;
constexpr int kHelpGlobalSearch = 3;

// What one opening of a dialog works with.
struct SearchDialog {
  bool global = false;
  HWND main = nullptr;
  SearchState* search = nullptr;
  HFILE file = HFILE_ERROR;  // the file the index is read from
  std::optional<HFileBytes> bytes;
  std::optional<HFileBytes> master;  // the master index, for the acronym dictionary
  srch::SearchRecord saved;  // what Cancel gives back
  funclim::Limits savedLimits;  // the library's limits, which Cancel gives back too
  HGLOBAL library = nullptr;  // the library record (global search)
  int chosenDocument = -1;    // the document Open Doc chose, by its place in the list
  uint16_t pageCount = 0;     // of the document searched
  int defaultButton = IDC_SRCH_ADD;
};

SearchDialog* DialogOf(HWND dialog) { return reinterpret_cast<SearchDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void SetDefault(HWND dialog, SearchDialog& d, int id) {
  if (d.defaultButton == id) return;
  SendDlgItemMessageA(dialog, d.defaultButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
  SendDlgItemMessageA(dialog, id, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  d.defaultButton = id;
}

srch::Engine EngineOf(SearchDialog& d) {
  d.search->index.bind(*d.bytes);
  srch::Engine engine(d.search->record, d.search->index, d.search->stopWords);
  if (d.master) d.search->acronyms.bind(*d.master);
  engine.setAcronyms(d.master ? &d.search->acronyms : nullptr, d.search->oldLibrary, d.global ? nullptr : &*d.bytes);
  return engine;
}

// The master index of a library, reopened when its handle was closed;
// HFILE_ERROR after reporting 415.
HFILE MasterFileOpen(LibraryRecord& record) {
  if (record.masterFile == HFILE_ERROR) {
    record.masterFile = OpenFile(record.masterReopen.szPathName, &record.masterReopen, OF_READ | OF_REOPEN);
    if (record.masterFile == HFILE_ERROR) ReportError(ERR_OPEN, __LINE__, kModule);
  }
  return record.masterFile;
}

bool HasSteps(const SearchDialog& d) { return d.search->record.currentLevel > 0; }

std::string FieldText(HWND dialog) {
  char text[kFieldLimit + 2] = {};
  GetDlgItemTextA(dialog, IDC_SRCH_FIELD, text, sizeof text);
  return text;
}

// Every box a step showed, in order, with the busy cursor lowered.
void ShowMessages(const std::vector<srch::Message>& messages) {
  ShowSearchMessages(messages, __LINE__, kModule);
}

void FillKeywords(HWND dialog, const SearchDialog& d) {
  HWND list = Item(dialog, IDC_SRCH_KEYWORDS);
  RedrawOff(list);
  ListEmpty(list);
  const kw::KeywordList& keywords = d.search->record.keywords;
  for (size_t i = 0; i < keywords.size(); ++i) {
    const kw::Entry entry = keywords.entry(i);
    // Acronym lines are indented under the entry they expand.
    const bool acronym = entry.kind == kw::kAcronymLine || entry.kind == kw::kAcronymLineWithPositions;
    ListAppend(list, ((acronym ? "   " : "") + entry.text).c_str());
  }
  RedrawOn(list);
}

// The global found list: the library's document list with every document
// hidden but those of the current step, each shown by its number or title.
void FillGlobalFound(HWND dialog, SearchDialog& d) {
  HWND list = Item(dialog, IDC_SRCH_FOUND);
  GlobalLockPtr<LibraryRecord> record(d.library);
  if (!record) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return;
  }
  const std::vector<doclist::Hit> hits = ListHits(d.search->record);
  doclist::Filter filter;
  filter.source = &hits;
  filter.level = d.search->record.currentLevel;
  ListBoxAttachStore(list, nullptr, nullptr);
  {
    GlobalLockPtr<ListIndexHeader> index(record->listIndex);
    if (!index) {
      ReportError(ERR_INTERNAL, __LINE__, kModule);
      return;
    }
    const size_t entries = (GlobalSize(record->listIndex) - sizeof(ListIndexHeader)) / 4;
    std::span<uint32_t> offsets(reinterpret_cast<uint32_t*>(index.get() + 1), entries);
    for (int k = 0; k < index->count && static_cast<size_t>(k) < entries; ++k) offsets[static_cast<size_t>(k)] &= ~lst::kSelected;
    index->visibleCount = static_cast<int16_t>(doclist::ApplyFilter(offsets, index->count, filter));
  }
  ListBoxAttachStore(list, record->listIndex, record->listBuffer);
}

void FillDocumentFound(HWND dialog, SearchDialog& d) {
  HWND list = Item(dialog, IDC_SRCH_FOUND);
  InstanceState* state = InstanceStateOf(d.main);
  if (!state) return;
  const pages::Layout layout = PageLayoutOf(*state);
  RedrawOff(list);
  ListEmpty(list);
  for (const srch::Hit& hit : d.search->record.hits)
    if (hit.level == d.search->record.currentLevel) ListAppend(list, pages::FoundLabel(layout, hit.number).c_str());
  RedrawOn(list);
}

void FillFound(HWND dialog, SearchDialog& d) {
  if (d.global)
    FillGlobalFound(dialog, d);
  else
    FillDocumentFound(dialog, d);
  const int count = ListCount(Item(dialog, IDC_SRCH_FOUND));
  SetDlgItemTextA(dialog, IDC_SRCH_COUNT, srch::CountLabel(d.search->record.kind, static_cast<size_t>(count)).c_str());
  DialogItemEnable(dialog, IDC_SRCH_GOTO, false);
}

// Add is the default while the field holds text; else Go To Page or Open
// Doc when a found line is selected.
void RecomputeDefault(HWND dialog, SearchDialog& d) {
  const bool text = !FieldText(dialog).empty();
  const bool found = ListCurrent(Item(dialog, IDC_SRCH_FOUND)) >= 0;
  DialogItemEnable(dialog, IDC_SRCH_ADD, text);
  DialogItemEnable(dialog, IDC_SRCH_GOTO, found);
  SetDefault(dialog, d, !text && found ? IDC_SRCH_GOTO : IDC_SRCH_ADD);
}

// After a step: the lists drawn again, nothing selected in the keyword list.
void AfterStep(HWND dialog, SearchDialog& d) {
  FillKeywords(dialog, d);
  FillFound(dialog, d);
  DialogItemEnable(dialog, IDC_SRCH_DELETE, false);
  DialogItemEnable(dialog, IDC_SRCH_REVERT, false);
  if (!HasSteps(d)) DialogButtonCheck(dialog, IDC_SRCH_CLEARBEFORE, BST_CHECKED);
  RecomputeDefault(dialog, d);
  // The button pressed may have been disabled: the next entry is typed.
  SetFocus(Item(dialog, IDC_SRCH_FIELD));
}

// A step of the engine with the busy cursor up; its boxes come after.
template <class Run>
srch::Engine::Step RunStep(SearchDialog& d, Run run) {
  BusyBegin();
  srch::Engine engine = EngineOf(d);
  srch::Engine::Step step = run(engine);
  BusyEnd();
  ShowMessages(step.messages);
  return step;
}

void OnAdd(HWND dialog, SearchDialog& d) {
  const std::string entry = FieldText(dialog);
  if (entry.empty()) return;
  const bool clearBefore = IsDlgButtonChecked(dialog, IDC_SRCH_CLEARBEFORE) == BST_CHECKED || !HasSteps(d);
  const srch::Engine::Step step = RunStep(d, [&](srch::Engine& e) { return e.add(entry, clearBefore); });
  if (step.accepted) {
    SetDlgItemTextA(dialog, IDC_SRCH_FIELD, "");
    DialogButtonCheck(dialog, IDC_SRCH_CLEARBEFORE, BST_UNCHECKED);
    if (!d.global) {
      MenuItemSet(d.main, CMD_PREVFOUND, true);
      MenuItemSet(d.main, CMD_NEXTFOUND, true);
    }
  }
  AfterStep(dialog, d);
}

// The lines of the keyword list that are selected.
std::vector<bool> SelectedLines(HWND dialog) {
  HWND list = Item(dialog, IDC_SRCH_KEYWORDS);
  std::vector<bool> selected(static_cast<size_t>(std::max(0, ListCount(list))));
  for (size_t i = 0; i < selected.size(); ++i) selected[i] = ListIsSelected(list, static_cast<int>(i));
  return selected;
}

// A selected line selects its whole step: the entry and the acronym lines
// that follow it.
void OnKeywordSelection(HWND dialog, const SearchDialog& d) {
  HWND list = Item(dialog, IDC_SRCH_KEYWORDS);
  const kw::KeywordList& keywords = d.search->record.keywords;
  std::vector<bool> selected = SelectedLines(dialog);
  std::vector<size_t> stepOf(selected.size());
  size_t step = 0;
  for (size_t i = 0; i < selected.size() && i < keywords.size(); ++i) {
    const uint8_t kind = keywords.entry(i).kind;
    if (kind == kw::kPlainEntry || kind == kw::kStopWordEntry) step = i;
    stepOf[i] = step;
  }
  std::vector<bool> wanted(selected.size());
  for (size_t i = 0; i < selected.size(); ++i)
    if (selected[i]) wanted[stepOf[i]] = true;
  int last = -1;
  for (size_t i = 0; i < selected.size(); ++i) {
    if (!wanted[stepOf[i]]) continue;
    if (!selected[i]) ListSelectMultiple(list, static_cast<int>(i), true);
    last = static_cast<int>(i);
  }
  DialogItemEnable(dialog, IDC_SRCH_DELETE, last >= 0);
  DialogItemEnable(dialog, IDC_SRCH_REVERT, last >= 0 && last + 1 < static_cast<int>(selected.size()));
}

// With no step left the global found list shows no document.
void OnRevert(HWND dialog, SearchDialog& d) {
  const int last = ListBoxLastSelected(Item(dialog, IDC_SRCH_KEYWORDS));
  if (last < 0) return;
  RunStep(d, [&](srch::Engine& e) { return e.revert(static_cast<size_t>(last)); });
  AfterStep(dialog, d);
}

void OnDelete(HWND dialog, SearchDialog& d) {
  const std::vector<bool> selected = SelectedLines(dialog);
  RunStep(d, [&](srch::Engine& e) { return e.remove(selected); });
  if (d.global && !HasSteps(d)) funclim::ShowInsideLimits(d.search->record);
  AfterStep(dialog, d);
}

// The global search's limits when the dialog opens: Set Limits offered,
// Clear Limits while there are limits, and without steps the documents
// inside them in the found list.
void OpenGlobalLimits(HWND dialog, SearchDialog& d) {
  d.savedLimits = LibraryLimits(d.library);
  DialogItemEnable(dialog, IDC_SRCH_GLOBALLIMITS, true);
  DialogItemEnable(dialog, IDC_SRCH_CLEARLIMITS, d.savedLimits.any());
  if (d.savedLimits.any() && !HasSteps(d)) funclim::ShowInsideLimits(d.search->record);
}

// New limits: the steps run again under them, or without steps the found
// list shows the documents inside them.
void AfterGlobalLimits(HWND dialog, SearchDialog& d) {
  if (HasSteps(d))
    RunStep(d, [](srch::Engine& e) { return e.rerun(); });
  else
    funclim::ShowInsideLimits(d.search->record);
  AfterStep(dialog, d);
}

void OnSetGlobalLimits(HWND dialog, SearchDialog& d) {
  const bool changed = GlobalLimitsShow(dialog, d.library);
  DialogItemEnable(dialog, IDC_SRCH_CLEARLIMITS, LibraryLimits(d.library).any());
  if (changed) AfterGlobalLimits(dialog, d);
}

void OnClearGlobalLimits(HWND dialog, SearchDialog& d) {
  if (!LibraryLimitsSet(d.library, {})) return;
  DialogItemEnable(dialog, IDC_SRCH_CLEARLIMITS, false);
  AfterGlobalLimits(dialog, d);
}

void OnClearBefore(HWND dialog, const SearchDialog& d) {
  const bool checked = IsDlgButtonChecked(dialog, IDC_SRCH_CLEARBEFORE) == BST_CHECKED;
  DialogButtonCheck(dialog, IDC_SRCH_CLEARBEFORE, checked && HasSteps(d) ? BST_UNCHECKED : BST_CHECKED);
}

void ShowColumn(HWND dialog, bool titles) {
  HWND list = Item(dialog, IDC_SRCH_FOUND);
  lst::ControlChars chars;
  chars.lineBreak = '\x02';  // no line breaks: one line per document
  if (titles) {
    chars.column = '\x01';  // the number and its column are one text ...
    chars.restart = '\r';   // ... which the title replaces
  } else {
    chars.stop = '\r';  // the number alone
  }
  ListBoxSetControlChars(list, chars);
  CheckRadioButton(dialog, IDC_SRCH_NUMBERS, IDC_SRCH_TITLES, titles ? IDC_SRCH_TITLES : IDC_SRCH_NUMBERS);
}

void OnGoTo(HWND dialog, SearchDialog& d) {
  HWND found = Item(dialog, IDC_SRCH_FOUND);
  const int line = ListCurrent(found);
  if (line < 0) return;
  srch::SearchRecord& record = d.search->record;
  record.resultChosen = 1;
  if (d.global) {
    record.chosenPosition = static_cast<uint16_t>(line);
    d.chosenDocument = ListBoxFirstSelectedIndex(found);
    EndDialog(dialog, 1);
    return;
  }
  std::vector<size_t> atLevel;
  for (size_t i = 0; i < record.hits.size(); ++i)
    if (record.hits[i].level == record.currentLevel) atLevel.push_back(i);
  if (static_cast<size_t>(line) >= atLevel.size()) return;
  const size_t element = atLevel[static_cast<size_t>(line)];
  record.chosenPosition = static_cast<uint16_t>(element);
  record.firstHit = record.hits[atLevel.front()].number;
  record.lastHit = record.hits[atLevel.back()].number;
  EndDialog(dialog, 1);
  ShowFoundPage(d.main, record.hits[element].number);
  PageFoundMenu(d.main);
}

// Clear Limits is offered while the document search keeps fewer pages
// than the document has.
void ShowClearLimits(HWND dialog, const SearchDialog& d) {
  if (d.global) return;
  const srch::SearchRecord& r = d.search->record;
  DialogItemEnable(dialog, IDC_SRCH_CLEARLIMITS, r.lowerLimit > 1 || r.upperLimit < d.pageCount);
}

void AfterPageLimits(HWND dialog, SearchDialog& d) {
  FillFound(dialog, d);
  DialogItemEnable(dialog, IDC_SRCH_DELETE, false);
  DialogItemEnable(dialog, IDC_SRCH_REVERT, false);
  RecomputeDefault(dialog, d);
  ShowClearLimits(dialog, d);
  SetFocus(Item(dialog, IDC_SRCH_FIELD));
}

// New limits run the search again. Limits that leave nothing are refused;
// with no entry waiting in the Keyword field the user is told and gets the
// limits dialog again.
void OnSetLimits(HWND dialog, SearchDialog& d) {
  for (;;) {
    const srch::SearchRecord& r = d.search->record;
    std::optional<PageLimits> chosen = AskSearchLimits(dialog, d.main, {r.lowerLimit, r.upperLimit, r.listMode});
    if (!chosen) break;
    BusyBegin();
    srch::Engine::Step step = EngineOf(d).setLimits(chosen->lower, chosen->upper, chosen->listMode, false);
    BusyEnd();
    if (step.accepted) {
      ShowMessages(step.messages);
      break;
    }
    if (!FieldText(dialog).empty()) break;
    ShowMessages(step.messages);
  }
  AfterPageLimits(dialog, d);
}

// The whole document again, without the dialog.
void OnClearLimits(HWND dialog, SearchDialog& d) {
  if (d.global) return;
  BusyBegin();
  srch::Engine::Step step = EngineOf(d).setLimits(1, d.pageCount, 0, true);
  BusyEnd();
  ShowMessages(step.messages);
  AfterPageLimits(dialog, d);
}

// Expand Acronyms toggles the search's value, except in a library too old
// to have expansions, where a box says so.
void OnExpand(HWND dialog, SearchDialog& d) {
  const srch::Engine::Step step = srch::ClickExpand(d.search->record, d.search->oldLibrary);
  for (const srch::Message& m : step.messages)
    QdMessageBox(MessageBoxOwner(), srch::MessageText(m).c_str(), "", MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
  DialogButtonCheck(dialog, IDC_SRCH_EXPAND, d.search->record.expandAcronyms ? BST_CHECKED : BST_UNCHECKED);
}

void OnCancel(HWND dialog, SearchDialog& d) {
  d.search->record = d.saved;
  if (d.global) LibraryLimitsSet(d.library, d.savedLimits);
  if (!d.global) PageFoundMenu(d.main);
  EndDialog(dialog, 0);
}

// A document opened after a global search shows the pages of this
// document that satisfy it, without the user adding anything. Nothing of
// it is kept for Cancel, and a search that finds no page here is dropped
// without a box.
void CarryGlobalSearch(HWND dialog, SearchDialog& d) {
  InstanceState* state = InstanceStateOf(d.main);
  if (!state || !state->librarySearch) return;
  const srch::SearchRecord& global = state->librarySearch->record;
  if (global.currentLevel == 0 || global.keywords.empty()) return;
  srch::SearchRecord& record = d.search->record;
  record.keywords = global.keywords;
  record.currentLevel = global.currentLevel;
  BusyBegin();
  srch::Engine engine = EngineOf(d);
  engine.rerun();
  BusyEnd();
  if (record.currentLevel == 0 || engine.results().empty()) {
    record = d.saved;
    return;
  }
  DialogButtonCheck(dialog, IDC_SRCH_CLEARBEFORE, BST_UNCHECKED);
}

void OnInit(HWND dialog, SearchDialog& d) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&d));
  BusyBegin();
  d.saved = d.search->record;
  d.defaultButton = IDC_SRCH_ADD;
  for (int id : {IDC_SRCH_DELETE, IDC_SRCH_REVERT, IDC_SRCH_GOTO, IDC_SRCH_ADD})
    DialogItemEnable(dialog, id, false);
  // The limits of each search are offered by its own buttons.
  for (int id : {IDC_SRCH_GLOBALLIMITS, IDC_SRCH_CLEARLIMITS})
    if (HWND item = Item(dialog, id)) EnableWindow(item, FALSE);
  ShowClearLimits(dialog, d);
  if (d.global) OpenGlobalLimits(dialog, d);
  HWND found = Item(dialog, IDC_SRCH_FOUND);
  if (d.global) {
    ListBoxReleaseStore(found);
    ListBoxSetOwnsStore(found, false);
    ListBoxSetHiddenMask(found, lst::kHidden);
    ListBoxSetColumnWidth(found, kFoundColumnWidth);
    ShowColumn(dialog, true);
  }
  ListBoxSetMultiSelect(Item(dialog, IDC_SRCH_KEYWORDS));
  DialogButtonCheck(dialog, IDC_SRCH_CLEARBEFORE, HasSteps(d) ? BST_UNCHECKED : BST_CHECKED);
  if (!HasSteps(d) && !d.global) CarryGlobalSearch(dialog, d);
  FillKeywords(dialog, d);
  FillFound(dialog, d);
  DialogButtonCheck(dialog, IDC_SRCH_EXPAND, d.search->record.expandAcronyms ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(dialog, IDC_SRCH_FIELD, EM_LIMITTEXT, kFieldLimit, 0);
  SetFocus(Item(dialog, IDC_SRCH_FIELD));
  BusyEnd();
}

void OnCommand(HWND dialog, SearchDialog& d, int id, int code) {
  switch (id) {
    case IDC_SRCH_FIELD:
      if (code == EN_CHANGE) RecomputeDefault(dialog, d);
      return;
    case IDC_SRCH_ADD: return OnAdd(dialog, d);
    case IDC_SRCH_KEYWORDS:
      if (code == LBN_SELCHANGE) OnKeywordSelection(dialog, d);
      return;
    case IDC_SRCH_REVERT: return OnRevert(dialog, d);
    case IDC_SRCH_DELETE: return OnDelete(dialog, d);
    case IDC_SRCH_CLEARBEFORE: return OnClearBefore(dialog, d);
    case IDC_SRCH_FOUND:
      if (code == LBN_DBLCLK) return OnGoTo(dialog, d);
      if (code == LBN_SELCHANGE) RecomputeDefault(dialog, d);
      return;
    case IDC_SRCH_GOTO: return OnGoTo(dialog, d);
    case IDC_SRCH_NUMBERS:
    case IDC_SRCH_TITLES: return ShowColumn(dialog, id == IDC_SRCH_TITLES);
    case IDC_SRCH_EXPAND: return OnExpand(dialog, d);
    case IDC_SRCH_LIMITS: return OnSetLimits(dialog, d);
    case IDC_SRCH_GLOBALLIMITS: return OnSetGlobalLimits(dialog, d);
    case IDC_SRCH_CLEARLIMITS: return d.global ? OnClearGlobalLimits(dialog, d) : OnClearLimits(dialog, d);
    case IDC_SRCH_HELP: HelpShow(dialog, d.global ? kHelpGlobalSearch : kHelpDocumentSearch); return;
    case IDCANCEL: return OnCancel(dialog, d);
    default: return;
  }
}

}  // namespace

INT_PTR CALLBACK QDSEARCH(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, *reinterpret_cast<SearchDialog*>(lParam));
    return FALSE;
  }
  SearchDialog* d = DialogOf(dialog);
  if (!d) return FALSE;
  if (message == WM_COMMAND) {
    OnCommand(dialog, *d, LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

namespace {

INT_PTR RunDialog(HWND owner, const char* resource, SearchDialog& d, HFILE master) {
  d.bytes.emplace(d.file);
  if (master != HFILE_ERROR) d.master.emplace(master);
  return DialogBoxParamA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr), resource, owner,
                         QDSEARCH, reinterpret_cast<LPARAM>(&d));
}

}  // namespace

void DocumentSearchShow(HWND main) {
  InstanceState* state = InstanceStateOf(main);
  if (!state || !state->documentSearch) {
    ReportError(ERR_NULLHANDLE, __LINE__, kModule);
    return;
  }
  if (!state->documentSearch->indexOpen) return;
  if (!DocumentFileOpen(*state)) {
    ReportError(ERR_OPEN, __LINE__, kModule);
    return;
  }
  // The library's master index holds the acronym dictionary; without it the
  // document is searched without expansions.
  HFILE master = HFILE_ERROR;
  if (GlobalLockPtr<LibraryRecord> record(state->libraryRecord); record && record->search &&
                                                                   record->search->acronyms.isOpen())
    master = MasterFileOpen(*record);
  SearchDialog d;
  d.main = main;
  d.search = state->documentSearch;
  d.file = state->documentFile;
  d.pageCount = static_cast<uint16_t>(state->pageCount);
  RunDialog(main, "SRCBOX", d, master);
}

int GlobalSearchShow(HWND owner) {
  HGLOBAL handle = LibraryCurrent();
  SearchDialog d;
  d.global = true;
  d.main = Instance().mainWindow;
  d.library = handle;
  {
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) {
      ReportError(ERR_VOLUME, __LINE__, kModule);
      return -1;
    }
    if (!record->search) {
      ReportError(ERR_NULLHANDLE, __LINE__, kModule);
      return -1;
    }
    if (!record->search->indexOpen) return -1;
    if (MasterFileOpen(*record) == HFILE_ERROR) return -1;
    d.search = record->search;
    d.file = record->masterFile;
    d.search->record.resultChosen = 0;
  }
  RunDialog(owner, "GSRCBOX", d, d.file);
  return d.search->record.resultChosen ? d.chosenDocument : -1;
}
