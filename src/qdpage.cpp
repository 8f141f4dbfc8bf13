// Page navigation: going to a page, the part jumps, the Absolute Page and
// Chapter and Page dialogs, and stepping through the pages found.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/doclists.h"
#include "src/found.h"
#include "src/help.h"
#include "src/navigate.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "view/view.h"

namespace {

// Works out where the reader wants to go and moves the page view there. Both dialogs check the
// typed number, turn it into a page of the document and pass it to PageGoTo, which records it in
// the instance state before telling the view. PageLayoutOf turns the state's part ranges and
// locked chapter table into the plain Layout used for labels and chapter arithmetic. Stepping
// through found pages works on the search record instead: FindSteps computes the neighbours,
// PageFoundStep moves to one, and PageFoundMenu enables the menu items by the same computation.
constexpr const char* kModule = "src\\qdpage";
constexpr const char* kCaption = "Orrelin";

// Null while the main window has no state, so callers test the result before using it.
InstanceState* MainState() { return InstanceStateOf(Instance().mainWindow); }

// Owned by the dialog that asked, so that it stays in front when the box
// closes.
void Sorry(const char* text) { QdMessageBox(MessageBoxOwner(), text, kCaption, MB_OK | MB_SYSTEMMODAL); }

// The field as a signed number, or false when it is not one.
bool ReadNumber(HWND dialog, int field, long& value) {
  // Holds 15 characters and the terminator; longer input is cut there before it is parsed.
  char text[16] = {};
  GetDlgItemTextA(dialog, field, text, sizeof text);
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  // Parsing must reach the terminator, so "12x" is refused because it stops at the x. An empty
  // field also stops at a terminator, hence the separate test of the first character. A sign is
  // accepted: "-3" gives -3, which ReadPage then refuses.
  return text[0] != '\0' && end && *end == '\0';
}

// Reads a page number field; answers a bad number with its box.
bool ReadPage(HWND dialog, int field, long& value) {
  if (!ReadNumber(dialog, field, value)) {
    Sorry("Sorry, you must enter a page number.");
    return false;
  }
  if (value <= 0) {
    Sorry("Sorry, that page does not exist.");
    return false;
  }
  return true;
}

// The first chapter's label decides for the whole document whether labels are used. Chapter
// numbers start at 1, so chapter 2 takes the label at index 1, or reads "Chapter 2" when the
// document has no labels or the number is out of range.
std::string ChapterName(const pages::Layout& layout, int chapter) {
  bool labelled = !layout.chapters.empty() && !layout.chapters[0].label.empty();
  if (labelled && chapter >= 1 && chapter <= static_cast<int>(layout.chapters.size()))
    return layout.chapters[static_cast<size_t>(chapter) - 1].label;
  return "Chapter " + std::to_string(chapter);
}

// The 1-based chapter selected in the dialog. It outlives a single message, because the page
// field's filter and the jump read it in later calls of the dialog procedure.
thread_local int t_chosenChapter = 0;

void ChooseChapter(HWND dialog, bool resetPage) {
  HWND list = GetDlgItem(dialog, IDC_CHAP_LIST);
  int selection = ListCurrent(list);
  if (selection < 0) return;
  SetDlgItemTextA(dialog, IDC_CHAP_NAME, ListGetText(list, selection).c_str());
  // The list holds the chapters in order, so its position names the
  // chapter; labels need not differ before their first blank.
  t_chosenChapter = selection + 1;
  // Setting the text makes the edit control send EN_CHANGE at once, and that handler reads
  // t_chosenChapter, so the chapter has to be stored before this point.
  if (resetPage) {
    SetDlgItemTextA(dialog, IDC_CHAP_PAGE, "1");
    SendDlgItemMessageA(dialog, IDC_CHAP_PAGE, EM_SETSEL, 0, -1);
  }
}

// Reads the selection again but leaves the page field alone, so a typed page survives. After a bad
// number the dialog stays open for another try.
void ChapterJump(HWND dialog, const pages::Layout& layout) {
  ChooseChapter(dialog, false);
  long number;
  if (!ReadPage(dialog, IDC_CHAP_PAGE, number)) return;
  PageGoTo(Instance().mainWindow, pages::ChapterPageTarget(layout, t_chosenChapter, static_cast<int>(number)));
  EndDialog(dialog, 1);
}

void ChapterInit(HWND dialog, const pages::Layout& layout, int currentPage) {
  // The current page decides what the dialog starts with: its chapter's name if it lies in one,
  // and its page number within its part.
  pages::Class current = pages::Classify(layout, currentPage);
  bool inChapter = current.kind == pages::kHeader || current.kind == pages::kChapter;
  SetDlgItemTextA(dialog, IDC_CHAP_NAME, inChapter && current.chapter > 0 ? ChapterName(layout, current.chapter).c_str()
                                                                          : "        ");
  SetDlgItemInt(dialog, IDC_CHAP_PAGE, static_cast<UINT>(current.partPage), TRUE);
  SendDlgItemMessageA(dialog, IDC_CHAP_PAGE, EM_SETSEL, 0, -1);
  HWND list = GetDlgItem(dialog, IDC_CHAP_LIST);
  for (size_t c = 1; c <= layout.chapters.size(); ++c) ListAppend(list, ChapterName(layout, static_cast<int>(c)).c_str());
  SetFocus(list);
  bool numbered = current.kind == pages::kChapter && current.chapter > 0;
  // List positions start at 0, so chapter 5 selects row 4. A page outside the numbered chapter
  // pages starts at the first row, and ChooseChapter then takes name and number from that row.
  ListSelect(list, numbered ? current.chapter - 1 : 0);
  if (numbered)
    t_chosenChapter = current.chapter;
  else
    ChooseChapter(dialog, false);
}

}  // namespace

// Builds a fresh copy on each call. Labels are copied into strings, so the result stays valid
// after the chapter table is unlocked.
pages::Layout PageLayoutOf(const InstanceState& state) {
  pages::Layout layout;
  layout.pageCount = state.pageCount;
  for (size_t i = 0; i < layout.parts.size(); ++i) layout.parts[i] = static_cast<uint16_t>(state.partRanges[i]);
  GlobalLockPtr<ChapterRecord> table(state.chapterTable);
  if (table) {
    // The count is held to what the memory block can contain. The block's size alone would not do,
    // since GlobalSize may report more than was asked for.
    size_t count = std::min<size_t>(static_cast<size_t>(state.chapterCount), GlobalSize(state.chapterTable) / sizeof(ChapterRecord));
    bool labelled = count > 0 && table.get()[0].label[0] != '\0';
    for (size_t c = 0; c < count; ++c) {
      const ChapterRecord& r = table.get()[c];
      // A label may fill its whole field without a terminator, so the length is bounded by the
      // field. Padding blanks at the end are dropped next, turning "A-1   " into "A-1".
      std::string label = labelled ? std::string(r.label, strnlen(r.label, sizeof r.label)) : std::string();
      while (!label.empty() && label.back() == ' ') label.pop_back();
      layout.chapters.push_back({r.startPage, r.firstNumberedPage, label});
    }
  }
  return layout;
}

// The page is stored even when there is no page view yet; callers pass a page already converted to
// the document's own count.
void PageGoTo(HWND main, int page) {
  InstanceState* state = InstanceStateOf(main);
  if (!state) return;
  state->currentPage = static_cast<int16_t>(page);
  if (state->pageView) VW_GOTO(state->pageView, page, 0, 0);
}

void PageLabel(int page, int, const RECT*, char* text, int size) {
  InstanceState* state = MainState();
  if (!state || size <= 0) return;
  if (!state->documentFileName[0]) {
    std::snprintf(text, static_cast<size_t>(size), "No Document");
    return;
  }
  // Asking for a label also makes that page the current one, so the dialogs open on the page last
  // labelled. Without a document the current page is left as it was.
  state->currentPage = static_cast<int16_t>(page);
  std::snprintf(text, static_cast<size_t>(size), "%s", pages::Label(PageLayoutOf(*state), page).c_str());
}

INT_PTR CALLBACK QDPAGE(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  InstanceState* state = MainState();
  if (!state) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemInt(dialog, IDC_PAGE_FIELD, static_cast<UINT>(state->currentPage), TRUE);
      // Selected, so that a typed number replaces the current page.
      SendDlgItemMessageA(dialog, IDC_PAGE_FIELD, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, IDC_PAGE_FIELD));
      // FALSE tells the dialog manager to keep the focus set here instead of giving it to the
      // first control.
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_PAGE_FIELD:
          if (HIWORD(wParam) == EN_CHANGE)
            EditFieldFilter(dialog, IDC_PAGE_FIELD, CharRule::kDigits, ValueRule::kRange, 1, state->pageCount, 8);
          break;
        case IDOK: {
          long page;
          if (!ReadPage(dialog, IDC_PAGE_FIELD, page)) break;
          // A number beyond the end goes to the last page: 500 in a document of 120 pages opens
          // page 120.
          PageGoTo(Instance().mainWindow, static_cast<int>(std::min<long>(page, state->pageCount)));
          EndDialog(dialog, 1);
          break;
        }
        case IDCANCEL: EndDialog(dialog, 0); break;
        case IDC_PAGE_HELP: HelpShow(dialog, 7); break;
        default: break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK QDCHAPT(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  InstanceState* state = MainState();
  if (!state) return FALSE;
  // Rebuilt for every message, so nothing has to be kept between calls except the chosen chapter.
  pages::Layout layout = PageLayoutOf(*state);
  switch (message) {
    case WM_INITDIALOG:
      ChapterInit(dialog, layout, state->currentPage);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_CHAP_LIST:
          // A new selection starts again at page 1, as the page typed for another chapter means
          // nothing here. A double click jumps with whatever page the field holds.
          if (HIWORD(wParam) == LBN_SELCHANGE) ChooseChapter(dialog, true);
          if (HIWORD(wParam) == LBN_DBLCLK) ChapterJump(dialog, layout);
          break;
        case IDC_CHAP_PAGE:
          if (HIWORD(wParam) == EN_CHANGE) {
            // The span includes both ends, so one from 11 to 20 passes 10 pages to the filter, and
            // one whose end lies before its start passes 0.
            auto [d, end] = pages::ChapterSpan(layout, t_chosenChapter);
            EditFieldFilter(dialog, IDC_CHAP_PAGE, CharRule::kDigits, ValueRule::kChapterPage, 0, t_chosenChapter, 8,
                            end >= d ? end - d + 1 : 0);
          }
          break;
        case IDOK: ChapterJump(dialog, layout); break;
        case IDCANCEL: EndDialog(dialog, 0); break;
        case IDC_CHAP_HELP: HelpShow(dialog, 7); break;
        default: break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

struct FoundSteps {
  std::optional<int> previous, next;  // entry indices
};

// The entries before and after the current one among those of the current
// level, by page.
FoundSteps FindSteps(const std::vector<doclist::Hit>& hits, int chosen, uint8_t level) {
  // Entries on the current page are skipped, so a step always changes the page. With pages 3, 7,
  // 7, 12 on one level and the second entry chosen, previous is index 0 and next is index 3. This
  // relies on the list being in page order.
  FoundSteps steps;
  if (chosen < 0 || chosen >= static_cast<int>(hits.size())) return steps;
  const uint16_t current = hits[static_cast<size_t>(chosen)].number;
  bool seen = false;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (hits[i].level != level) continue;
    if (hits[i].number == current) {
      seen = true;
      continue;
    }
    if (!seen) steps.previous = static_cast<int>(i);
    if (seen && !steps.next) steps.next = static_cast<int>(i);
  }
  // No entry of this level lies on the current page, so there is no place to step from and any
  // previous entry gathered so far is dropped.
  if (!seen) return {};
  return steps;
}

}  // namespace

// Returns 1 whether or not it moved. At either end of the list there is no target, and the page
// and the chosen entry stay as they are.
int PageFoundStep(HWND main, int command) {
  InstanceState* state = InstanceStateOf(main);
  if (!state || !state->documentSearch) {
    ReportError(ERR_NULLHANDLE, __LINE__, kModule);
    return 1;
  }
  srch::SearchRecord& search = state->documentSearch->record;
  const std::vector<doclist::Hit> hits = ListHits(search);
  FoundSteps steps = FindSteps(hits, search.chosenPosition, search.currentLevel);
  std::optional<int> target = command == CMD_NEXTFOUND ? steps.next : steps.previous;
  if (target) {
    // Stored before the menu is refreshed, because PageFoundMenu works out both neighbours again
    // from this position.
    search.chosenPosition = static_cast<uint16_t>(*target);
    ShowFoundPage(main, hits[static_cast<size_t>(*target)].number);
  }
  PageFoundMenu(main);
  return 1;
}

void PageFoundMenu(HWND main) {
  InstanceState* state = InstanceStateOf(main);
  // Starts with neither neighbour, so both items are disabled when there is no state or no search.
  FoundSteps steps;
  if (state && state->documentSearch) {
    const srch::SearchRecord& search = state->documentSearch->record;
    steps = FindSteps(ListHits(search), search.chosenPosition, search.currentLevel);
  }
  MenuItemSet(main, CMD_NEXTFOUND, steps.next.has_value());
  MenuItemSet(main, CMD_PREVFOUND, steps.previous.has_value());
}
