// Printing an annotation's text, line by line as its edit shows it, on the
// printer that WIN.INI names, with a small box that can stop the job.
#include <string>

#include "res/resource.h"
#include "src/markdlg.h"
#include "src/markview.h"
#include "src/shell.h"

namespace {

constexpr const char* kJobName = "PrntFile text";
constexpr int kLineBuffer = 128;
// The face the lines are printed in. The drivers of Wine embed the fonts of
// the system into the job, and one that is not TrueType (the printer
// faces map to such on Linux) stops the job there.
constexpr const char* kPrintFace = "Liberation Mono";

// The callbacks are handed no job data, so AnnotationPrint shares these two with them. Being per
// thread, they keep a stop on one thread from ending a job on another.
thread_local bool t_aborted = false;
thread_local HWND t_abortBox = nullptr;

HINSTANCE Module() { return Instance().instance ? Instance().instance : GetModuleHandleA(nullptr); }

// The printer of WIN.INI [windows] device: "name,driver,port".
HDC OpenPrinter() {
  char device[81] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string fields[3];
  int k = 0;
  // "Laser, drv,LPT1:" gives the fields "Laser", "drv" and "LPT1:", with the blanks after a comma
  // dropped. A third comma makes k 3 and ends the loop before fields could be overrun.
  for (const char* p = device; *p && k < 3; ++p) {
    if (*p == ',') {
      ++k;
      while (p[1] == ' ') ++p;
      continue;
    }
    fields[k] += *p;
  }
  if (fields[0].empty() || fields[1].empty()) return nullptr;
  // CreateDCA takes the driver first and the device second, the reverse of their order in WIN.INI.
  return CreateDCA(fields[1].c_str(), fields[0].c_str(), fields[2].empty() ? nullptr : fields[2].c_str(), nullptr);
}

INT_PTR CALLBACK PTX_DLGABORT(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(dialog, IDCANCEL));
      return FALSE;
    // Any command from the box stops the job. The box is not closed here; AnnotationPrint destroys
    // it at its end.
    case WM_COMMAND:
      t_aborted = true;
      return TRUE;
  }
  return FALSE;
}

BOOL CALLBACK PTX_ABORTPROC(HDC, int) {
  MSG msg;
  // Handles waiting messages until the queue is empty or the stop flag is set, which keeps the box
  // alive while the printing loop holds the thread. The FALSE returned after a stop tells GDI to
  // cancel the job.
  while (!t_aborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (t_abortBox && IsDialogMessageA(t_abortBox, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return !t_aborted;
}

void Refuse(HWND owner) { MessageBoxA(owner, "Unable to start print job", "Printer Error", MB_OK | MB_ICONQUESTION); }

}  // namespace

void AnnotationPrint(HWND edit, HWND editor) {
  char title[50] = {};
  GetWindowTextA(editor, title, sizeof title);
  if (!title[0]) std::snprintf(title, sizeof title, "New Annotation");
  HDC printer = OpenPrinter();
  if (!printer) {
    MessageBoxA(editor, "Cannot print Annotation", nullptr, MB_OK | MB_ICONQUESTION);
    return;
  }
  // Messages are handled during the job, so the editor is disabled to keep its text from changing
  // between lines. Each path from here on must reach the EnableWindow at the end.
  EnableWindow(editor, FALSE);
  // Cleared for each job: a flag left from an earlier stop would end this one at once.
  t_aborted = false;
  t_abortBox = nullptr;
  if (SetAbortProc(printer, PTX_ABORTPROC) <= 0) {
    Refuse(editor);
  } else {
    t_abortBox = CreateDialogA(Module(), "ABORTDLG", editor, PTX_DLGABORT);
    if (t_abortBox) SetDlgItemTextA(t_abortBox, IDC_ABORT_TITLE, title);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = kJobName;
    if (StartDocA(printer, &doc) <= 0) {
      Refuse(editor);
    } else {
      // A TrueType face of fixed pitch that every driver can embed.
      HFONT font = CreateFontA(-MulDiv(10, GetDeviceCaps(printer, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                               FALSE, ANSI_CHARSET, OUT_DEVICE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               FIXED_PITCH | FF_MODERN, kPrintFace);
      HGDIOBJ oldFont = font ? SelectObject(printer, font) : nullptr;
      TEXTMETRICA metrics{};
      GetTextMetricsA(printer, &metrics);
      // metrics stays all zero if the call fails; the minimum of 1 keeps the division below from
      // dividing by zero.
      const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
      const int left = 4 * metrics.tmMaxCharWidth;
      // A page 3300 units high with lines of 50 has room for 66, less 4, so 62 lines are printed
      // on it.
      const int linesPerPage = GetDeviceCaps(printer, PHYSICALHEIGHT) / lineHeight - 4;
      const int lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
      bool failed = false, pageOpen = false;
      // Starts at -1 so that page 0 already counts as a new page and gets its StartPage.
      int page = -1;
      for (int line = 0; line < lines && !failed && !t_aborted; ++line) {
        const marks::PrintPlace place = marks::PrintPlaceOf(line, linesPerPage);
        if (place.page != page) {
          if (pageOpen && EndPage(printer) <= 0) failed = true;
          if (failed || StartPage(printer) <= 0) {
            failed = true;
            break;
          }
          pageOpen = true;
          page = place.page;
        }
        // EM_GETLINE reads the buffer's size from its first word and adds no terminating null, so
        // the returned length, held within 0 to 128, decides what is printed.
        char text[kLineBuffer + 1] = {};
        *reinterpret_cast<WORD*>(text) = kLineBuffer;
        const int length = static_cast<int>(SendMessageA(edit, EM_GETLINE, line, reinterpret_cast<LPARAM>(text)));
        TextOutA(printer, left, place.row * lineHeight, text, std::min(std::max(length, 0), kLineBuffer));
        // Called directly after each line, so that a click on the box is noticed before the next
        // one.
        PTX_ABORTPROC(printer, 0);
      }
      // EndDoc is reached only when the last open page has ended properly; a stop or any failure
      // discards the job through AbortDoc.
      if (failed || t_aborted) {
        AbortDoc(printer);
      } else if (!pageOpen || EndPage(printer) > 0) {
        EndDoc(printer);
      } else {
        AbortDoc(printer);
      }
      // The old font goes back first, because a font still selected into a device context must not
      // be deleted.
      if (oldFont) SelectObject(printer, oldFont);
      if (font) DeleteObject(font);
    }
  }
  if (t_abortBox) DestroyWindow(t_abortBox);
  t_abortBox = nullptr;
  DeleteDC(printer);
  EnableWindow(editor, TRUE);
  SetFocus(editor);
}
