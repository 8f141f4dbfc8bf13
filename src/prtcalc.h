// The arithmetic of printing, kept apart from the dialogs and the printer:
// the printer entry of WIN.INI, the print dialog's checks and chapter lines,
// the letter-size logical page, and the page settings and arguments of the
// command-line printing. Pure logic, no Windows header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prt {

// Message numbers of the print dialog and engine (string
// IDS_PRINT_MESSAGE + number).
enum Message : int {
  kOk = 0,
  kNoDeviceContext = 100,
  kInvalidPage = 403,
  kInvalidLimit = 408,
  kInvalidCopies = 600,
  kNoMultipleCopies = 650,
  kInvalidAbortProc = 800,
};

// "device,driver,port" of WIN.INI [windows] device, split at its commas with
// the blanks after each comma skipped.
struct PrinterEntry {
  std::string device;
  std::string driver;
  std::string port;
};
PrinterEntry SplitPrinterEntry(std::string_view value);

// 1 for a PostScript driver ("PSCRIPT"), 2 for "HPPCL", 0 for any other;
// case and a ".drv" ending do not matter.
int PrinterFamily(std::string_view driver);

struct PageRange {
  int first;
  int last;
};

// The page fields of the print dialog when OK is pressed: `all` with the
// All button, else the two fields as read (empty: not a number). On
// kInvalidPage with `correctLast` the last-page field is to be set to the
// page count.
struct RangeCheck {
  int message = kOk;
  PageRange range{};
  bool correctLast = false;
};
RangeCheck CheckPageRange(bool all, std::optional<unsigned> first, std::optional<unsigned> last, int pageCount);

// The copies field: a whole number from 1 to 32767, else kInvalidCopies.
struct CopiesCheck {
  int message = kOk;
  int copies = 0;
};
CopiesCheck CheckCopies(std::string_view text);

// One entry of the chapter table: the page it starts on and the page that
// counts as its page 1.
struct Chapter {
  int start;
  int numberedStart;
};

// The last page of chapter `index` for the chapter list: one before the
// next chapter's start; for the last chapter the page count, cut before
// the table of contents and then the appendix when they follow it (their
// first pages, 0 when absent).
int ChapterEndPage(const std::vector<Chapter>& chapters, size_t index, int pageCount, int contentsFirst,
                   int appendixFirst);

// The pages a chosen line of the chapter list fills in: from the chapter's
// numbered start to one before the next chapter's, or to the page count.
PageRange ChapterPrintRange(const std::vector<Chapter>& chapters, size_t index, int pageCount);

// The logical page of the printer: a letter-size page of 8.5 x 11 inches in
// device pixels.
struct LogicalPage {
  int width;
  int height;
};
LogicalPage LetterPage(int pixelsPerInchX, int pixelsPerInchY);

// The pages and copies of the command line's -print-settings: ranges such
// as "3-5" and single pages separated by commas, and "Nx" for N copies, in
// any order ("1,4,7-9", "3-5,2x"). Pages are checked against `pageCount`;
// without ranges the whole document is printed. On failure `error` says why.
struct PrintSettings {
  std::vector<PageRange> ranges;
  int copies = 1;
};
std::optional<PrintSettings> ParsePrintSettings(std::string_view text, int pageCount, std::string* error);

// The command line of a printing run:
//   -print-to-default [-print-settings RANGES] LIBDIR DOCUMENT
//   -print-to PRINTER [-print-settings RANGES] LIBDIR DOCUMENT
struct PrintCommand {
  std::string printer;   // empty: the default printer of WIN.INI
  std::string settings;  // empty: every page, one copy
  std::string library;
  std::string document;  // a document number as the list shows it, or "#N"
};
// Not a printing run: nullopt with `error` empty. A printing run with
// wrong arguments: nullopt with `error` saying why.
std::optional<PrintCommand> ParsePrintCommand(const std::vector<std::string>& args, std::string* error);

// The position (from 0) of the document that DOCUMENT names among the
// library's document numbers: "#N" is the N-th document, anything else a
// document number compared without case and surrounding blanks.
std::optional<size_t> FindDocument(std::string_view document, const std::vector<std::string>& numbers);

}  // namespace prt
