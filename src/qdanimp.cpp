// Annotation Import: the annotations of any annotation file (the library's
// own or one from another user), one of which goes into the editor at the
// caret. The chosen file is read without being changed and checked whole
// first: a file from someone else is not trusted.
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/antload.h"
#include "src/dlgutil.h"
#include "src/listbox.h"
#include "src/markdlg.h"
#include "src/markview.h"
#include "src/qderror.h"
#include "src/rwfile.h"
#include "src/shared.h"
#include "src/shell.h"

namespace {

constexpr const char* kModule = "src\\qdanimp";

// The list box shows one row per element of lines, in the same order, so a row number serves as an
// index into lines. chosen stays empty unless the dialog ends on an annotation line.
struct ImportDialog {
  std::vector<marks::ImportLine> lines;
  std::optional<size_t> chosen;
};

HINSTANCE Module() { return Instance().instance ? Instance().instance : GetModuleHandleA(nullptr); }

// A list box answers -1 when nothing is selected, so the sign is tested before the cast to size_t.
// With three lines, both -1 and 3 give false, and so does a row whose document is 0.
bool IsAnnotationLine(const ImportDialog& d, int line) {
  return line >= 0 && static_cast<size_t>(line) < d.lines.size() && d.lines[static_cast<size_t>(line)].document > 0;
}

INT_PTR CALLBACK AO_IMPORT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so messages that come earlier must not use d.
  auto* d = reinterpret_cast<ImportDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  HWND list = GetDlgItem(dialog, IDC_IMPORT_LIST);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      d = reinterpret_cast<ImportDialog*>(lParam);
      if (!list) {
        ReportError(ERR_LISTBOX, __LINE__, kModule);
        EndDialog(dialog, 0);
        return TRUE;
      }
      ListBoxSetLines(list, 1);
      RedrawOff(list);
      for (const marks::ImportLine& line : d->lines) ListAppend(list, line.text.c_str());
      RedrawOn(list);
      // Row 0 is passed over in favour of the first line under it. With one row or none nothing
      // gets selected here, and the OK button follows whatever ListCurrent answers.
      if (d->lines.size() > 1) ListSelect(list, 1);
      DialogItemEnable(dialog, IDC_IMPORT_OK, ListCurrent(list) >= 0);
      SetFocus(list);
      // FALSE keeps the focus that was just set; TRUE would let the dialog manager choose a
      // control itself.
      return FALSE;
    }
    case WM_COMMAND:
      if (!d) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_IMPORT_LIST: {
          const int line = ListCurrent(list);
          if (HIWORD(wParam) == LBN_DBLCLK) {
            if (IsAnnotationLine(*d, line)) {
              d->chosen = static_cast<size_t>(line);
              EndDialog(dialog, 1);
            }
            return TRUE;
          }
          // A document line is a heading: the selection moves on to its
          // first annotation.
          if (HIWORD(wParam) == LBN_SELCHANGE && line >= 0 && !IsAnnotationLine(*d, line) && line + 1 < ListCount(list))
            ListSelect(list, line + 1);
          // The selection is read again instead of using line, as it may have moved on by one row
          // just above.
          DialogItemEnable(dialog, IDC_IMPORT_OK, ListCurrent(list) >= 0);
          return TRUE;
        }
        case IDC_IMPORT_OK: {
          const int line = ListCurrent(list);
          // The button is enabled for any selected row, even a heading with no row after it, so
          // the kind of line is checked here too.
          if (!IsAnnotationLine(*d, line)) return TRUE;
          d->chosen = static_cast<size_t>(line);
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void AnnotationImport(HWND editor, HWND edit) {
  FileOpenPrepare(ProgramDirectory());
  FileOpenResult result;
  if (!FileOpenDialog(editor, result) || !result.path[0]) return;
  ant::Snapshot snapshot;
  std::string why;
  {
    // The library's own file may be chosen: it is read between changes.
    SharedLock lock;
    // The file is declared after the lock and is therefore closed before the lock is released.
    std::unique_ptr<StdioFile> file = StdioFile::Open(result.path, StdioFile::Mode::kRead);
    // An empty why means success; both kinds of failure end in the one message below.
    why = file ? ant::ReadSnapshot(*file, snapshot) : "cannot be opened";
  }
  if (!why.empty()) {
    const std::string text = std::string(result.path) + ": " + why + ". Nothing was imported.";
    ShowErrorText(text.c_str());
    return;
  }
  std::vector<marks::ImportDocument> documents;
  for (const ant::Snapshot::Doc& doc : snapshot.docs) documents.push_back({doc.record, doc.marks});
  ImportDialog d;
  d.lines = marks::ImportLines(documents);
  // The dialog is modal, so d on this stack frame outlives it. Cancel ends with 0 and a dialog
  // that cannot be created gives -1; both leave without touching the edit.
  if (DialogBoxParamA(Module(), "ANAOPEN", editor, AO_IMPORT, reinterpret_cast<LPARAM>(&d)) != 1 || !d.chosen) return;
  const marks::ImportLine& line = d.lines[*d.chosen];
  for (const ant::Snapshot::Doc& doc : snapshot.docs) {
    if (doc.record.document != static_cast<uint16_t>(line.document)) continue;
    for (size_t k = 0; k < doc.marks.size(); ++k) {
      // marks and texts run in parallel: index k names a mark and its text. The mark is found
      // again by document, page and y, since the dialog hands back only a line.
      const ant::MarkRecord& mark = doc.marks[k];
      if (mark.bookmark() || mark.page != static_cast<uint16_t>(line.page) || mark.y != static_cast<uint16_t>(line.y))
        continue;
      // The text replaces the selection, or goes in at the caret when there is none, and can be
      // undone. SendMessageA returns after the edit has handled it, so a temporary string lives
      // long enough.
      SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(marks::WithCrLf(doc.texts[k]).c_str()));
      SetFocus(edit);
      return;
    }
  }
}
