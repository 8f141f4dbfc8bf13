// Printing from the command line, for scripts and batch jobs: the library
// and document are opened in a hidden instance and printed through the same
// engine as File > Print. Only the progress box is shown; every box the
// viewer would show becomes one line on stderr, and the exit status says
// whether the job was spooled.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cgmint/cgmapi.h"
#include "src/document.h"
#include "src/library.h"
#include "src/print.h"
#include "src/prtcalc.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winfile.h"
#include "src/winutil.h"
#include "view/viewprnt.h"

namespace {

void WriteStderr(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
}

PrintErrorSink g_sink = WriteStderr;

// The first box of the run: the reason a failure gives.
thread_local std::string t_firstBox;

int BoxToLine(HWND, const char* text, const char* caption, UINT) {
  if (t_firstBox.empty()) {
    std::string line = caption && *caption ? std::string(caption) + ": " : std::string();
    for (const char* c = text; c && *c; ++c) line += *c == '\n' || *c == '\r' ? ' ' : *c;
    t_firstBox = line;
  }
  return IDOK;
}

// A program without a console writes to the one it was started from.
void AttachStderr() {
  if (GetStdHandle(STD_ERROR_HANDLE)) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) std::freopen("CONOUT$", "w", stderr);
}

int Fail(const std::string& reason) {
  const std::string line = "brisel: " + (t_firstBox.empty() ? reason : reason + " (" + t_firstBox + ")");
  g_sink(line.c_str());
  return 1;
}

std::string WithBackslash(std::string directory) {
  if (!directory.empty() && directory.back() != '\\' && directory.back() != '/' && directory.back() != ':')
    directory += '\\';
  return directory;
}

// The document numbers of the open library, in list order.
bool DocumentNumbers(HGLOBAL library, std::vector<std::string>& numbers, HFILE& master) {
  SharedLock lock;
  GlobalLockPtr<LibraryRecord> record(library);
  if (!record || record->masterFile == HFILE_ERROR) return false;
  HFileBytes file(record->masterFile);
  std::vector<qdi::DocumentRecord> documents;
  if (qdi::ReadDocumentRecords(file, RecordLayout(*record), 0, static_cast<uint16_t>(record->documentCount),
                               documents) != ReadFault::kNone)
    return false;
  for (const qdi::DocumentRecord& document : documents) numbers.push_back(document.number);
  master = record->masterFile;
  return true;
}

int PrintDocument(HINSTANCE instance, const prt::PrintCommand& command) {
  HWND main = InstanceStart(instance, SW_HIDE, true);
  if (!main) return Fail("the viewer could not start");
  InstanceGlobals& inst = Instance();
  const std::string directory = WithBackslash(command.library);
  // As the document selection box sets them when a directory is chosen.
  std::strncpy(inst.libraryDirectory, directory.c_str(), sizeof inst.libraryDirectory - 1);
  std::strncpy(inst.dialogDirectory, directory.c_str(), sizeof inst.dialogDirectory - 1);
  int slot = -1;
  HGLOBAL library = LibraryOpen(0, &slot);
  std::vector<std::string> numbers;
  HFILE master = HFILE_ERROR;
  if (!library || !DocumentNumbers(library, numbers, master))
    return Fail("no library can be read in " + command.library);
  const std::optional<size_t> index = prt::FindDocument(command.document, numbers);
  if (!index) return Fail("the library has no document " + command.document);
  if (!DocumentOpen(main, static_cast<int>(*index), master))
    return Fail("document " + command.document + " cannot be opened");
  InstanceState* state = InstanceStateOf(main);
  std::string error;
  const std::optional<prt::PrintSettings> settings = prt::ParsePrintSettings(command.settings, state->pageCount, &error);
  if (!settings) return Fail(error);
  if (settings->copies > 1 && VW_PRINTER_TAKES_COPIES(command.printer, settings->copies) == 0)
    return Fail("the printer cannot print several copies");
  PrintJob job;
  job.ranges = settings->ranges;
  job.copies = settings->copies;
  job.printer = command.printer;
  job.name = cgm_GetMetafileName(static_cast<const CgmApiContext*>(state->interpreter)).substr(0, 64);
  PrintOutcome outcome = PrintOutcome::kFailed;
  VW_PRINT(main, job, &outcome);
  if (outcome == PrintOutcome::kNoPrinter)
    return Fail(command.printer.empty() ? "no default printer is set" : "no printer " + command.printer);
  if (outcome != PrintOutcome::kSpooled) return Fail("the job was not printed");
  return 0;
}

}  // namespace

void SetPrintErrorSink(PrintErrorSink sink) { g_sink = sink ? sink : WriteStderr; }

int PrintCommandLine(HINSTANCE instance, int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc && argv; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  std::string error;
  const std::optional<prt::PrintCommand> command = prt::ParsePrintCommand(args, &error);
  if (!command && error.empty()) return -1;
  AttachStderr();
  t_firstBox.clear();
  if (!command) return Fail(error);
  SetMessageBoxHook(BoxToLine);
  const int status = PrintDocument(instance, *command);
  if (HWND main = Instance().mainWindow) {
    InstanceRelease(main);
    LibrariesRelease(main);
  }
  InstanceEnd();
  SetMessageBoxHook(nullptr);
  return status;
}
