// The print dialog "PRTBOX". It reads the page range and the copies, checks
// them against the document and the printer, and hands the job to the print
// engine once the dialog is gone, so that the progress box stands alone over
// the disabled document window.
#include <cstdio>
#include <string>
#include <vector>

#include "cgmint/cgmapi.h"
#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/help.h"
#include "src/navigate.h"
#include "src/print.h"
#include "src/prtcalc.h"
#include "src/qderror.h"
#include "src/shell.h"
#include "view/view.h"
#include "view/viewprnt.h"

namespace {

// Runs the print dialog and passes the finished job to the page view's printing. PrintShow owns a
// DialogResult on its stack and hands its address to the dialog, which keeps it in the window's
// user data. InitDialog fills in the layout and page count, the controls change only the fields on
// screen, and CheckAndFill writes ranges and copies into the job when OK is pressed. Printing
// follows only if the dialog ended with IDOK.
constexpr int kPrintHelpTopic = 6;
constexpr int kDeviceLength = 128;

// What the dialog chose, read by PrintShow after the dialog ended.
struct DialogResult {
  PrintJob job;
  int pageCount = 0;
  pages::Layout layout;
};

// The number is an offset from the first message string. One without a text of its own falls back
// to the string at offset 0, so the box is not left blank.
void PrintMessage(HWND dialog, int number) {
  std::string text = LoadText(IDS_PRINT_MESSAGE + number);
  if (text.empty()) text = LoadText(IDS_PRINT_MESSAGE);
  QdMessageBox(dialog, text.c_str(), LoadText(IDS_PRINT_CAPTION).c_str(), MB_OK);
}

// Keeps the chapters' order and count, so an index into the result is also an index into
// layout.chapters.
std::vector<prt::Chapter> ChaptersOf(const pages::Layout& layout) {
  std::vector<prt::Chapter> chapters;
  for (const pages::Chapter& c : layout.chapters) chapters.push_back({c.startPage, c.firstNumberedPage});
  return chapters;
}

// Adds one row per chapter in document order; ChooseChapter relies on this to use the row as a
// chapter index.
void FillChapterList(HWND dialog, const pages::Layout& layout) {
  HWND list = GetDlgItem(dialog, IDC_PRT_CHAPTERS);
  const std::vector<prt::Chapter> chapters = ChaptersOf(layout);
  // As in the chapter dialog, the first label decides for all rows. Without labels, index 0 is
  // shown as chapter 1.
  const bool named = !layout.chapters.empty() && !layout.chapters[0].label.empty();
  for (size_t i = 0; i < chapters.size(); ++i) {
    const int end = prt::ChapterEndPage(chapters, i, layout.pageCount, layout.parts[part::kContents],
                                        layout.parts[part::kAppendix]);
    char line[160];
    if (named)
      std::snprintf(line, sizeof line, "nch_GetChaptName %s from: %10d to: %10d", layout.chapters[i].label.c_str(),
                    chapters[i].start, end);
    else
      std::snprintf(line, sizeof line, "Chapter %3d   from: %10d to: %10d", static_cast<int>(i + 1), chapters[i].start,
                    end);
    ListAppend(list, line);
  }
}

// The page shown at the top of the window, or the page last gone to.
int ShownPage(const InstanceState& state) {
  const int page = VW_FIRST_PAGE(state.pageView);
  return page > 0 ? page : state.currentPage;
}

void InitDialog(HWND dialog, DialogResult& result) {
  // Stored first, because each later message finds the result only through this slot. Commands
  // that arrive before it is set are turned away in QDPRINT.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&result));
  SetDlgItemTextA(dialog, IDC_PRT_COPIES, "1");
  InstanceState* state = InstanceStateOf(GetWindow(dialog, GW_OWNER));
  if (!state || !state->pageView) return;
  result.layout = PageLayoutOf(*state);
  result.pageCount = state->pageCount;
  // One byte more than the length leaves room for the terminator; a longer device entry is cut to
  // 128 characters.
  char device[kDeviceLength + 1] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  SetDlgItemTextA(dialog, IDC_PRT_PRINTER, device);
  CheckRadioButton(dialog, IDC_PRT_ALL, IDC_PRT_FROM, IDC_PRT_FROM);
  // Both ends of the range start at this page, so pressing OK straight away prints a single page,
  // such as 12 to 12.
  const int page = ShownPage(*state);
  SetDlgItemInt(dialog, IDC_PRT_FIRST, static_cast<UINT>(page), FALSE);
  SetDlgItemInt(dialog, IDC_PRT_LAST, static_cast<UINT>(page), FALSE);
  char total[16];
  std::snprintf(total, sizeof total, "%d", result.pageCount);
  SetDlgItemTextA(dialog, IDC_PRT_TOTAL, total);
  FillChapterList(dialog, result.layout);
}

void ChooseChapter(HWND dialog, const DialogResult& result) {
  if (result.layout.chapters.empty()) return;
  const int line = ListCurrent(GetDlgItem(dialog, IDC_PRT_CHAPTERS));
  // Row and chapter index are the same number, both counted from 0. Without a selection the range
  // already in the fields is kept.
  if (line < 0 || static_cast<size_t>(line) >= result.layout.chapters.size()) return;
  CheckRadioButton(dialog, IDC_PRT_ALL, IDC_PRT_FROM, IDC_PRT_FROM);
  // Only the fields are filled here. OK reads them back, so the user can still narrow a chapter's
  // range before printing.
  const prt::PageRange range = prt::ChapterPrintRange(ChaptersOf(result.layout), static_cast<size_t>(line),
                                                      result.pageCount);
  SetDlgItemInt(dialog, IDC_PRT_FIRST, static_cast<UINT>(range.first), FALSE);
  SetDlgItemInt(dialog, IDC_PRT_LAST, static_cast<UINT>(range.last), FALSE);
}

// Read as unsigned, so an empty field, "-3" or a number too large gives no value. That keeps a
// failed read apart from a typed 0.
std::optional<unsigned> ReadField(HWND dialog, int field) {
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(dialog, field, &ok, FALSE);
  if (!ok) return std::nullopt;
  return value;
}

// The checks of OK, in their order; true when the job may start.
bool CheckAndFill(HWND dialog, DialogResult& result) {
  const bool all = IsDlgButtonChecked(dialog, IDC_PRT_ALL) == BST_CHECKED;
  const prt::RangeCheck range = prt::CheckPageRange(all, ReadField(dialog, IDC_PRT_FIRST),
                                                    ReadField(dialog, IDC_PRT_LAST), result.pageCount);
  if (range.message != prt::kOk) {
    PrintMessage(dialog, range.message);
    // The last page is put right after the message is shown, and the dialog stays open, so
    // pressing OK again checks the corrected range.
    if (range.correctLast) SetDlgItemInt(dialog, IDC_PRT_LAST, static_cast<UINT>(result.pageCount), FALSE);
    return false;
  }
  char text[16] = {};
  GetDlgItemTextA(dialog, IDC_PRT_COPIES, text, sizeof text);
  const prt::CopiesCheck copies = prt::CheckCopies(text);
  if (copies.message != prt::kOk) {
    PrintMessage(dialog, copies.message);
    return false;
  }
  // The printer is asked only for two copies or more. A negative answer, a zero and a positive one
  // are three different outcomes, so the result cannot be treated as a plain yes or no.
  if (copies.copies > 1) {
    const int takes = VW_PRINTER_TAKES_COPIES("", copies.copies);
    // A printer that cannot be opened ends the OK without a word; the job
    // would only fail the same way.
    if (takes < 0) return false;
    if (takes == 0) {
      PrintMessage(dialog, prt::kNoMultipleCopies);
      return false;
    }
  }
  // Reached only after every check has passed, so a refused OK leaves the job untouched. The
  // assignment replaces the list, leaving exactly one range.
  result.job.ranges = {range.range};
  result.job.copies = copies.copies;
  return true;
}

}  // namespace

INT_PTR CALLBACK QDPRINT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it, as a dialog receives some messages earlier than that;
  // hence the test under WM_COMMAND.
  auto* result = reinterpret_cast<DialogResult*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, *reinterpret_cast<DialogResult*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!result) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_PRT_ALL:
          CheckRadioButton(dialog, IDC_PRT_ALL, IDC_PRT_FROM, IDC_PRT_ALL);
          // Choosing all pages also shows them in the fields: a document of 120 pages reads 1 to
          // 120.
          SetDlgItemInt(dialog, IDC_PRT_FIRST, 1, FALSE);
          SetDlgItemInt(dialog, IDC_PRT_LAST, static_cast<UINT>(result->pageCount), FALSE);
          return TRUE;
        case IDC_PRT_FROM:
          CheckRadioButton(dialog, IDC_PRT_ALL, IDC_PRT_FROM, IDC_PRT_FROM);
          return TRUE;
        case IDC_PRT_CHAPTERS:
          ChooseChapter(dialog, *result);
          return TRUE;
        case IDC_PRT_HELP:
          HelpShow(GetWindow(dialog, GW_OWNER), kPrintHelpTopic);
          // Help is opened for the owner window, so the focus is brought back to the dialog
          // afterwards.
          SetFocus(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDOK:
          // A failed check leaves the dialog open with the user's entries.
          if (CheckAndFill(dialog, *result)) EndDialog(dialog, IDOK);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

void PrintShow(HWND main) {
  InstanceState* state = InstanceStateOf(main);
  if (!state || !state->pageView) return;
  // The dialog is modal, so this local outlives each use of the pointer passed to it.
  DialogResult result;
  // The job name is cut to its first 64 characters. It is set before the dialog runs, and the
  // dialog does not change it.
  result.job.name = cgm_GetMetafileName(static_cast<const CgmApiContext*>(state->interpreter)).substr(0, 64);
  // Covers Cancel and also a dialog that could not be created, which returns a value other than
  // IDOK.
  if (DialogBoxParamA(Instance().instance, "PRTBOX", main, QDPRINT, reinterpret_cast<LPARAM>(&result)) != IDOK)
    return;
  VW_PRINT(main, result.job);
}
