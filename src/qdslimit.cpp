// "Set Document Search Limits": the part of the open document that its
// search keeps, as an absolute page range, a range of chapters or one of
// the standard parts.
#include <cstdlib>
#include <string>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/navigate.h"
#include "src/pages.h"
#include "src/qderror.h"
#include "src/rcstring.h"
#include "src/searchdlg.h"
#include "src/shell.h"

namespace {

constexpr const char* kCaption = "Orrelin";
constexpr int kHelpTopic = 9;
constexpr int kFieldBuffer = 8;  // seven digits

// The options in the order of the list mode that stores them, each with
// its radio, the label that shows its pages and the part it stands for.
struct Option {
  int radio;
  int label;
  int part;  // index into the document's part ranges; -1 for the first two
};
constexpr Option kOptions[] = {
    {IDC_SLIM_ABSOLUTE, 0, -1},
    {IDC_SLIM_CHAPTERS, 0, -1},
    {IDC_SLIM_CONTENTS, IDC_SLIM_CONTENTSRANGE, part::kContents},
    {IDC_SLIM_APPENDIX, IDC_SLIM_APPENDIXRANGE, part::kAppendix},
    {IDC_SLIM_PREFACE, IDC_SLIM_PREFACERANGE, part::kPreface},
    {IDC_SLIM_INDEX, IDC_SLIM_INDEXRANGE, part::kIndex},
    {IDC_SLIM_GLOSSARY, IDC_SLIM_GLOSSARYRANGE, part::kGlossary},
};
// This and the next are positions in kOptions, and the same numbers are stored as listMode, so
// moving a row would change what limits stored earlier mean.
constexpr int kAbsolute = 0;
constexpr int kChapters = 1;

// Lives on the stack of AskSearchLimits for as long as the modal dialog runs; the dialog window
// holds only a pointer to it.
struct LimitsDialog {
  pages::Layout layout;
  PageLimits limits;  // the stored ones, then the chosen ones
  int option = kAbsolute;
  int fromChapter = 0;  // list positions
  int toChapter = 0;
};

// Null until OnInit has stored the pointer, which QDSLIMIT checks because a dialog gets messages
// before WM_INITDIALOG.
LimitsDialog* DialogOf(HWND dialog) { return reinterpret_cast<LimitsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// A part takes two neighbouring entries, its first page at index `part` and its last page right
// after it. OnInit takes a first page of 0 to mean that the document lacks the part.
std::pair<int, int> PartRange(const pages::Layout& layout, int part) {
  return {layout.parts[static_cast<size_t>(part)], layout.parts[static_cast<size_t>(part) + 1]};
}

// The chapter (a list position) that holds `page`: the last one that
// starts at or before it.
int ChapterOf(const pages::Layout& layout, int page) {
  // Starts at 0, so an empty list or a page before the first chapter gives position 0. The loop
  // runs to the end and counts on ascending starts: with chapters at 1, 10 and 25, page 12 matches
  // positions 0 and 1 and gives 1.
  int chapter = 0;
  for (size_t i = 0; i < layout.chapters.size(); ++i)
    if (layout.chapters[i].startPage <= page) chapter = static_cast<int>(i);
  return chapter;
}

void ShowRange(HWND dialog, int from, int to) {
  SetDlgItemInt(dialog, IDC_SLIM_FROM, static_cast<UINT>(from), FALSE);
  SetDlgItemInt(dialog, IDC_SLIM_TO, static_cast<UINT>(to), FALSE);
}

void ShowChapterRange(HWND dialog, LimitsDialog& d) {
  // The lists count from 0 and ChapterLimits is given numbers from 1, so positions 0 and 2 go in
  // as 1 and 3. If the range comes back reversed, the fields keep their old numbers.
  auto [from, to] = pages::ChapterLimits(d.layout, d.fromChapter + 1, d.toChapter + 1);
  if (to >= from) ShowRange(dialog, from, to);
}

void Choose(HWND dialog, LimitsDialog& d, int option) {
  // Set before the fields are filled: writing them raises EN_CHANGE, and QDSLIMIT filters the
  // field only while the option is the absolute one.
  d.option = option;
  for (int k = 0; k < static_cast<int>(std::size(kOptions)); ++k)
    CheckDlgButton(dialog, kOptions[k].radio, k == option ? BST_CHECKED : BST_UNCHECKED);
  const bool chapters = option == kChapters;
  EnableWindow(GetDlgItem(dialog, IDC_SLIM_FROMCHAPTER), chapters);
  EnableWindow(GetDlgItem(dialog, IDC_SLIM_TOCHAPTER), chapters);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so setting the lists here does not lead back into
  // OnChapterList. The absolute option takes neither branch and leaves the numbers in the fields
  // as they are.
  if (chapters) {
    SendDlgItemMessageA(dialog, IDC_SLIM_FROMCHAPTER, LB_SETCURSEL, static_cast<WPARAM>(d.fromChapter), 0);
    SendDlgItemMessageA(dialog, IDC_SLIM_TOCHAPTER, LB_SETCURSEL, static_cast<WPARAM>(d.toChapter), 0);
    ShowChapterRange(dialog, d);
  } else if (kOptions[option].part >= 0) {
    auto [from, to] = PartRange(d.layout, kOptions[option].part);
    ShowRange(dialog, from, to);
  }
}

void OnInit(HWND dialog, LimitsDialog& d) {
  // Must come first, because filling the fields below sends WM_COMMAND to QDSLIMIT, which needs
  // the pointer.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&d));
  // The first chapter's label decides for all: if it is empty, every chapter is listed by its
  // number instead.
  const bool labelled = !d.layout.chapters.empty() && !d.layout.chapters[0].label.empty();
  for (size_t i = 0; i < d.layout.chapters.size(); ++i) {
    const std::string name =
        labelled ? d.layout.chapters[i].label : RcStringNumber(IDS_CHAPTER, static_cast<int>(i) + 1);
    for (int list : {IDC_SLIM_FROMCHAPTER, IDC_SLIM_TOCHAPTER}) ListAppend(GetDlgItem(dialog, list), name.c_str());
  }
  // All radios start disabled and only those the document can serve are enabled again. That
  // enabled state is then what the check of the stored option below relies on.
  for (const Option& option : kOptions) EnableWindow(GetDlgItem(dialog, option.radio), FALSE);
  EnableWindow(GetDlgItem(dialog, IDC_SLIM_ABSOLUTE), TRUE);
  EnableWindow(GetDlgItem(dialog, IDC_SLIM_CHAPTERS), !d.layout.chapters.empty());
  for (const Option& option : kOptions) {
    if (option.part < 0) continue;
    auto [from, to] = PartRange(d.layout, option.part);
    if (from == 0) continue;
    SetDlgItemTextA(dialog, option.label, RcStringNumbers(IDS_PAGERANGE, from, to).c_str());
    EnableWindow(GetDlgItem(dialog, option.radio), TRUE);
  }
  SetDlgItemTextA(dialog, IDC_SLIM_PAGECOUNT, RcStringNumber(IDS_UPTO, d.layout.pageCount).c_str());
  d.fromChapter = ChapterOf(d.layout, d.limits.lower);
  d.toChapter = ChapterOf(d.layout, d.limits.upper);
  // A stored mode beyond the table becomes absolute before it is used as an index, and so does one
  // whose radio stayed disabled, such as an index range in a document without an index.
  int option = d.limits.listMode < std::size(kOptions) ? d.limits.listMode : kAbsolute;
  if (!IsWindowEnabled(GetDlgItem(dialog, kOptions[option].radio))) option = kAbsolute;
  // Comes before Choose, so that the absolute option shows the stored limits while a chapter or
  // part option overwrites them with its own range.
  ShowRange(dialog, d.limits.lower, d.limits.upper);
  Choose(dialog, d, option);
  SendDlgItemMessageA(dialog, IDC_SLIM_FROM, EM_LIMITTEXT, kFieldBuffer - 1, 0);
  SendDlgItemMessageA(dialog, IDC_SLIM_TO, EM_LIMITTEXT, kFieldBuffer - 1, 0);
}

// A chapter list changed: the chapter option is chosen and the two lists
// are kept in order by moving the one just changed.
void OnChapterList(HWND dialog, LimitsDialog& d, int list) {
  const int chosen = static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0));
  int& mine = list == IDC_SLIM_FROMCHAPTER ? d.fromChapter : d.toChapter;
  // LB_GETCURSEL gives -1 when nothing is selected; the earlier position is kept then.
  if (chosen >= 0) mine = chosen;
  // `mine` refers to the end just changed, so it is pulled back to the other one. With chapters 2
  // to 5, picking 7 in the first list sets it to 5, which leaves the range 5 to 5.
  if (d.toChapter < d.fromChapter) mine = list == IDC_SLIM_FROMCHAPTER ? d.toChapter : d.fromChapter;
  SendDlgItemMessageA(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(mine), 0);
  if (d.option != kChapters) Choose(dialog, d, kChapters);
  ShowChapterRange(dialog, d);
}

void Sorry(const char* text) { QdMessageBox(MessageBoxOwner(), text, kCaption, MB_OK | MB_SYSTEMMODAL); }

// An empty field gives no value rather than 0, so that OnOk can tell a missing number from a typed
// one.
std::optional<int> FieldNumber(HWND dialog, int field) {
  char text[kFieldBuffer + 1] = {};
  GetDlgItemTextA(dialog, field, text, sizeof text);
  if (!text[0]) return std::nullopt;
  return std::atoi(text);
}

void OnOk(HWND dialog, LimitsDialog& d) {
  // The fields supply the limits for every option, since Choose and OnChapterList write the
  // chapter or part range into them.
  std::optional<int> from = FieldNumber(dialog, IDC_SLIM_FROM);
  std::optional<int> to = FieldNumber(dialog, IDC_SLIM_TO);
  if (d.option == kAbsolute) {
    if (!from && !to) return Sorry("Sorry, you must enter page numbers.");
    if (!from || !to) return Sorry("Sorry, you must enter a page number.");
    if (*to < *from) return Sorry("The start limit must be less than the end limit.");
  }
  // For the other options an empty field gives no message; the dialog just stays open and `limits`
  // is unchanged.
  if (!from || !to) return;
  d.limits = {static_cast<uint16_t>(*from), static_cast<uint16_t>(*to), static_cast<uint8_t>(d.option)};
  EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK QDSLIMIT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, *reinterpret_cast<LimitsDialog*>(lParam));
    return TRUE;
  }
  LimitsDialog* d = DialogOf(dialog);
  // Unhandled messages return FALSE so that the dialog manager gives them its default treatment.
  if (!d || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // The radios are checked by Choose and not by the switch below, where their ids fall to the
  // default case.
  for (int k = 0; k < static_cast<int>(std::size(kOptions)); ++k)
    if (id == kOptions[k].radio) Choose(dialog, *d, k);
  switch (id) {
    case IDC_SLIM_FROMCHAPTER:
    case IDC_SLIM_TOCHAPTER:
      if (code == LBN_SELCHANGE) OnChapterList(dialog, *d, id);
      break;
    case IDC_SLIM_FROM:
    case IDC_SLIM_TO:
      // Numbers written for a chapter or part option also raise EN_CHANGE and must not go through
      // the filter meant for typed pages.
      if (code == EN_CHANGE && d->option == kAbsolute)
        EditFieldFilter(dialog, id, CharRule::kDigits, ValueRule::kRange, 1, d->layout.pageCount, kFieldBuffer);
      break;
    case IDOK: OnOk(dialog, *d); break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    case IDC_SLIM_HELP: HelpShow(dialog, kHelpTopic); break;
    default: break;
  }
  return TRUE;
}

std::optional<PageLimits> AskSearchLimits(HWND owner, HWND main, const PageLimits& current) {
  InstanceState* state = InstanceStateOf(main);
  if (!state) return std::nullopt;
  LimitsDialog d;
  d.layout = PageLayoutOf(*state);
  d.limits = current;
  // The call returns only when the dialog has closed, so passing the address of the local `d` is
  // sound. It gives 1 for OK, 0 for Cancel and -1 if the dialog could not be made; only 1 hands
  // back the limits.
  const INT_PTR chosen = DialogBoxParamA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr),
                                         "SLIMBOX", owner, QDSLIMIT, reinterpret_cast<LPARAM>(&d));
  if (chosen != 1) return std::nullopt;
  return d.limits;
}
