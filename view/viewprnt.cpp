// The print engine. It relies on the printer driver and the spooler for
// banding and does none itself. The Win16 printer escapes it was written
// against map onto their Win32 forms: SETABORTPROC onto SetAbortProc,
// STARTDOC onto StartDoc, NEWFRAME onto StartPage and EndPage, ENDDOC onto
// EndDoc, GETPHYSPAGESIZE onto the printer's physical offset, and
// SETCOPYCOUNT, where the driver no longer answers it, onto the copies of
// the printer's DEVMODE given to ResetDC.
#include "view/viewprnt.h"

#include <winspool.h>

#include <cstdio>
#include <memory>

#include "res/resource.h"
#include "src/qderror.h"
#include "view/viewdata.h"

namespace {

constexpr size_t kJobNameLength = 64;
constexpr int kDeviceLength = 128;

// One job at a time per instance thread, as the abort procedure and the
// progress box have no other way to reach it.
struct JobState {
  bool aborted = false;
  HWND progress = nullptr;
  HDC dc = nullptr;
  int family = 0;
  POINT extent{};  // the logical page, handed to the drawer as page size
  HGLOBAL cache[1] = {nullptr};
};
thread_local JobState t_job;

PrintPageHook g_pageHook = nullptr;

void PrintMessage(HWND owner, int number) {
  std::string text = LoadText(IDS_PRINT_MESSAGE + number);
  if (text.empty()) text = LoadText(IDS_PRINT_MESSAGE);
  if (number == prt::kInvalidAbortProc) {
    QdMessageBox(owner, text.c_str(), "", MB_OK | MB_ICONQUESTION);
    return;
  }
  QdMessageBox(owner, text.c_str(), LoadText(IDS_PRINT_CAPTION).c_str(), MB_OK);
}

// The spooler's answer to a page, in plain words.
void SpoolerMessage(HWND owner, int result) {
  struct Reason {
    int result;
    int text;
  };
  static constexpr Reason kReasons[] = {{SP_USERABORT, IDS_PRINT_SPOOL_ABORTED},
                                        {SP_OUTOFMEMORY, IDS_PRINT_SPOOL_MEMORY},
                                        {SP_OUTOFDISK, IDS_PRINT_SPOOL_DISK},
                                        {SP_APPABORT, IDS_PRINT_SPOOL_ABORTING},
                                        {SP_ERROR, IDS_PRINT_SPOOL_GENERAL}};
  int textId = IDS_PRINT_SPOOL_OTHER;
  for (const Reason& r : kReasons)
    if (r.result == result) textId = r.text;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  const std::string text = LoadText(IDS_PRINT_TERMINATED) + "\n" + LoadText(textId);
  const int caption = result == SP_USERABORT ? IDS_PRINT_STOPPED_CAPTION : IDS_PRINT_CAPTION;
  QdMessageBox(owner, text.c_str(), LoadText(caption).c_str(), MB_OK);
}

bool Supports(HDC dc, int escape) {
  return ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0;
}

prt::PrinterEntry PrinterOf(const std::string& printer) {
  if (!printer.empty()) return {printer, "WINSPOOL", ""};
  char value[kDeviceLength + 1] = {};
  GetProfileStringA("windows", "device", "", value, sizeof value);
  return prt::SplitPrinterEntry(value);
}

// The printer's settings with `copies` copies, for ResetDC; null when the
// driver keeps none.
std::unique_ptr<char[]> CopiesDevmode(const std::string& device, int copies) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(device.c_str()), &printer, nullptr)) return nullptr;
  std::unique_ptr<char[]> buffer;
  const LONG size = DocumentPropertiesA(nullptr, printer, const_cast<char*>(device.c_str()), nullptr, nullptr, 0);
  if (size > 0) {
    buffer = std::make_unique<char[]>(static_cast<size_t>(size));
    auto* mode = reinterpret_cast<DEVMODEA*>(buffer.get());
    if (DocumentPropertiesA(nullptr, printer, const_cast<char*>(device.c_str()), mode, nullptr, DM_OUT_BUFFER) ==
        IDOK) {
      mode->dmCopies = static_cast<short>(copies);
      mode->dmFields |= DM_COPIES;
    } else {
      buffer.reset();
    }
  }
  ClosePrinter(printer);
  return buffer;
}

bool DriverTakesCopies(const prt::PrinterEntry& entry, int copies) {
  const int most = DeviceCapabilitiesA(entry.device.c_str(), entry.port.c_str(), DC_COPIES, nullptr, nullptr);
  return most >= copies;
}

// Hands the waiting messages of the progress box to it, so that its Cancel
// works while the rest of the program is disabled.
void PumpProgress() {
  MSG message;
  while (!t_job.aborted && t_job.progress && PeekMessageA(&message, t_job.progress, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageA(t_job.progress, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

void SetProgressPage(int page) {
  if (t_job.progress) SetDlgItemInt(t_job.progress, IDC_PRTABORT_PAGE, static_cast<UINT>(page), TRUE);
}

// The page loop: 1 when every page was sent or the user stopped the job
// with the spooler's agreement, 0 after a spooler error or a Cancel that the
// spooler did not see.
int PrintPages(HWND document, const PrintJob& job, PrintOutcome& outcome) {
  auto handle = static_cast<ViewHandle>(GetPropA(document, kViewProperty));
  ViewLock view(handle);
  if (!view) {
    outcome = PrintOutcome::kFailed;
    return 0;
  }
  if (view->releaseObjects) view->releaseObjects(view->cacheSize, view->cache, view->userData);
  // The left margin strip, where the marks are shown, is not printed.
  const LONG left = view->marginAction && view->margin.right >= 1 ? view->margin.right : 0;
  const RECT clip = {left, 0, t_job.extent.x, t_job.extent.y};
  int result = 1;
  outcome = PrintOutcome::kSpooled;
  for (const prt::PageRange& range : job.ranges) {
    for (int page = range.first; page <= range.last && result == 1 && outcome == PrintOutcome::kSpooled; ++page) {
      SetProgressPage(page);
      if (g_pageHook) g_pageHook(t_job.progress, page);
      PumpProgress();
      if (StartPage(t_job.dc) <= 0) {
        SpoolerMessage(document, SP_ERROR);
        outcome = PrintOutcome::kFailed;
        result = 0;
        break;
      }
      view->drawPage(page, 1, t_job.cache, view->userData, t_job.dc, &clip, t_job.extent.x, t_job.extent.y,
                     view->overlay, kViewModePrinter, t_job.family);
      if (view->releaseObjects) view->releaseObjects(-1, t_job.cache, view->userData);
      PumpProgress();
      const int sent = EndPage(t_job.dc);
      if (sent > 0 && t_job.aborted) {
        SpoolerMessage(document, SP_USERABORT);
        outcome = PrintOutcome::kCancelled;
        result = 0;
      } else if (sent <= 0) {
        SpoolerMessage(document, sent);
        outcome = sent == SP_USERABORT ? PrintOutcome::kCancelled : PrintOutcome::kFailed;
        result = sent == SP_USERABORT ? 1 : 0;
      }
    }
  }
  if (view->releaseObjects) view->releaseObjects(1, t_job.cache, view->userData);
  return result;
}

// Sets up the letter-size logical page: one logical unit is one device
// pixel, and the origin is the paper's corner rather than the corner of the
// printable area, which is where a Win32 printer context starts.
void SetLogicalPage(HDC dc) {
  const prt::LogicalPage page = prt::LetterPage(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, page.width, page.height, nullptr);
  SetViewportExtEx(dc, page.width, page.height, nullptr);
  SetTextAlign(dc, TA_BASELINE);
  SetViewportOrgEx(dc, -GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY), nullptr);
  t_job.extent = {page.width, page.height};
}

void SetCopies(HDC& dc, const prt::PrinterEntry& entry, int copies) {
  if (copies <= 1) return;
  if (Supports(dc, SETCOPYCOUNT)) {
    int wanted = copies, given = 0;
    ExtEscape(dc, SETCOPYCOUNT, sizeof wanted, reinterpret_cast<LPCSTR>(&wanted), sizeof given,
              reinterpret_cast<LPSTR>(&given));
    return;
  }
  if (std::unique_ptr<char[]> mode = CopiesDevmode(entry.device, copies))
    ResetDCA(dc, reinterpret_cast<DEVMODEA*>(mode.get()));
}

class BusyCursor {
public:
  BusyCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~BusyCursor() { restore(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  void restore() { SetCursor(previous_ ? previous_ : LoadCursor(nullptr, IDC_ARROW)); }

private:
  HCURSOR previous_;
};

}  // namespace

void SetPrintPageHook(PrintPageHook hook) { g_pageHook = hook; }

HDC VW_OPEN_PRINTER(const std::string& printer, int* family) {
  const prt::PrinterEntry entry = PrinterOf(printer);
  if (family) *family = prt::PrinterFamily(entry.driver);
  if (entry.device.empty()) return nullptr;
  return CreateDCA(entry.driver.empty() ? nullptr : entry.driver.c_str(), entry.device.c_str(),
                   entry.port.empty() ? nullptr : entry.port.c_str(), nullptr);
}

int VW_PRINTER_TAKES_COPIES(const std::string& printer, int copies) {
  HDC dc = VW_OPEN_PRINTER(printer, nullptr);
  if (!dc) return -1;
  const bool takes = Supports(dc, SETCOPYCOUNT) || DriverTakesCopies(PrinterOf(printer), copies);
  DeleteDC(dc);
  return takes ? 1 : 0;
}

BOOL CALLBACK VW_ABORT_CHECK(HDC, int) {
  PumpProgress();
  return !t_job.aborted;
}

INT_PTR CALLBACK VW_PRINT_ABORT_DLG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetFocus(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      t_job.aborted = true;
      DestroyWindow(dialog);
      t_job.progress = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

int VW_PRINT(HWND document, const PrintJob& job, PrintOutcome* outcomeOut) {
  PrintOutcome outcome = PrintOutcome::kNotStarted;
  BusyCursor busy;
  const prt::PrinterEntry entry = PrinterOf(job.printer);
  int family = 0;
  HDC dc = VW_OPEN_PRINTER(job.printer, &family);
  if (!dc) {
    PrintMessage(document, prt::kNoDeviceContext);
    if (outcomeOut) *outcomeOut = PrintOutcome::kNoPrinter;
    return 0;
  }
  t_job = JobState{};
  t_job.dc = dc;
  t_job.family = family;
  EnableWindow(document, FALSE);

  if (SetAbortProc(dc, VW_ABORT_CHECK) <= 0) {
    busy.restore();
    PrintMessage(document, prt::kInvalidAbortProc);
  } else {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(document, GWLP_HINSTANCE));
    t_job.progress = CreateDialogParamA(instance, "PRTABORT", document, VW_PRINT_ABORT_DLG, 0);
    HWND cancel = t_job.progress ? GetDlgItem(t_job.progress, IDCANCEL) : nullptr;
    if (cancel) EnableWindow(cancel, FALSE);
    SetCopies(dc, entry, job.copies);
    std::string name = job.name.substr(0, kJobNameLength);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    if (StartDocA(dc, &info) <= 0) {
      busy.restore();
      QdMessageBox(document, LoadText(IDS_PRINT_NOSTART).c_str(), "", MB_OK | MB_ICONQUESTION);
    } else {
      SetLogicalPage(dc);
      if (Supports(dc, SETLINECAP)) {
        int cap = 0;
        ExtEscape(dc, SETLINECAP, sizeof cap, reinterpret_cast<LPCSTR>(&cap), 0, nullptr);
      }
      if (cancel) {
        EnableWindow(cancel, TRUE);
        SendMessageA(t_job.progress, DM_SETDEFID, IDCANCEL, 0);
        SetFocus(cancel);
      }
      busy.restore();
      if (PrintPages(document, job, outcome) == 1 && outcome == PrintOutcome::kSpooled) {
        if (EndDoc(dc) <= 0) {
          SpoolerMessage(document, SP_ERROR);
          outcome = PrintOutcome::kFailed;
        }
      } else {
        // A job the spooler still holds is taken back, so that a stopped
        // job never comes out half printed.
        AbortDoc(dc);
      }
    }
  }
  if (t_job.progress) DestroyWindow(t_job.progress);
  DeleteDC(dc);
  t_job = JobState{};
  EnableWindow(document, TRUE);
  SetFocus(document);
  InvalidateRect(document, nullptr, TRUE);
  if (outcomeOut) *outcomeOut = outcome;
  return 1;
}
