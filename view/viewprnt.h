// The print engine: prints pages of the document a page view shows on the
// printer WIN.INI names (or one named by the caller), one letter-size
// logical page per page, through the view's own page drawer, with a small
// progress box whose Cancel stops the job.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "src/prtcalc.h"

struct PrintJob {
  std::vector<prt::PageRange> ranges;  // absolute pages, in printing order
  int copies = 1;
  std::string name;     // the job's name in the spooler, at most 64 characters
  std::string printer;  // empty: the "device" of WIN.INI [windows]
};

enum class PrintOutcome {
  kNoPrinter,   // no device context: nothing was sent
  kNotStarted,  // the abort procedure or the document could not be started
  kSpooled,     // every page was sent and the job ended
  kCancelled,   // the user's Cancel stopped the job
  kFailed,      // the spooler reported an error
};

// Prints `job` for the document window `document` (which carries the
// page view), showing every failure in a box. Returns 1 when a device
// context was obtained, whatever happened afterwards, else 0; `outcome`
// says how the job ended.
int VW_PRINT(HWND document, const PrintJob& job, PrintOutcome* outcome = nullptr);

// Whether the printer can print `copies` copies of a job: 1 yes, 0 no, -1
// when no device context can be had for it.
int VW_PRINTER_TAKES_COPIES(const std::string& printer, int copies);

// The device context for the printer (WIN.INI's when `printer` is empty),
// or null; `family` receives the driver's family (prt::PrinterFamily).
HDC VW_OPEN_PRINTER(const std::string& printer, int* family);

// The abort procedure and the progress box's procedure.
BOOL CALLBACK VW_ABORT_CHECK(HDC dc, int code);
INT_PTR CALLBACK VW_PRINT_ABORT_DLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Called with each page number just before it is drawn, so that tests can
// act in the middle of a job (null removes it).
using PrintPageHook = void (*)(HWND progress, int page);
void SetPrintPageHook(PrintPageHook hook);
