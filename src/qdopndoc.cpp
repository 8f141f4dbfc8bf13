// Opening a document: its record in the master index, its document file
// (header, chapter table, picture index), its search record, the page file
// through the interpreter, and the page view that shows it.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cgmint/cgmapi.h"
#include "cgmint/cgmerr.h"
#include "pagepict/ppformat.h"
#include "res/resource.h"
#include "src/docfile.h"
#include "src/errtext.h"
#include "src/document.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/marks.h"
#include "src/mastfile.h"
#include "src/navigate.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/srchlib.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winfile.h"
#include "src/winutil.h"
#include "src/wordpos.h"
#include "view/view.h"

namespace {

constexpr const char* kModule = "src\\qdopndoc";
// The page size the interpreter is asked to fit (it answers with the
// picture size).
constexpr int16_t kPageSizeIn = 678;

// The view's callbacks, adapted to the interpreter's interface.
intptr_t DrawPage(int page, int cacheSize, HGLOBAL* cache, void* user, HDC dc, const RECT* clip, int width, int height,
                  PfnOverlay overlay, int mode, int reserved) {
  auto* context = static_cast<CgmApiContext*>(user);
  HGLOBAL picture = cgm_DrawPicture(page, cacheSize, cache, context, dc, clip, width, height,
                                    reinterpret_cast<CgmNewPictureRoutine>(overlay), mode, reserved);
  // A page that cannot be drawn shows empty; the view does not erase what
  // a scroll moved in, so the pixels of other pages would stay there.
  if (!picture && clip) FillRect(dc, clip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return reinterpret_cast<intptr_t>(picture);
}

void SetTransform(void* user, int cacheSize, HGLOBAL* cache, int left, int top, int right, int bottom, Fixed scale) {
  cgm_SetScale(static_cast<CgmApiContext*>(user), cacheSize, cache, left, top, right, bottom, scale);
}

void ReleaseObjects(int cacheSize, HGLOBAL* cache, void* user) {
  cgm_FlushCache(cacheSize, cache, static_cast<CgmApiContext*>(user));
}

// The page picture of `page`, built when it is not cached and `mode` is not
// 0. The view shows pages only on the screen, so the picture is built for
// the screen whatever the mode: one built for another device would keep
// that device's font measures when the view draws it from the cache.
intptr_t PageQuery(int page, int cacheSize, HGLOBAL* cache, void* user, HWND window, const RECT* rect, int width,
                   int height, int, PfnOverlay overlay, int mode) {
  return reinterpret_cast<intptr_t>(cgm_PreparePicture(page, cacheSize, cache, static_cast<CgmApiContext*>(user),
                                                       window, rect, width, height, kPpScreen,
                                                       reinterpret_cast<CgmNewPictureRoutine>(overlay), mode != 0));
}

struct Failure {
  int error;
  int line;
  bool thenInternal = false;  // reported again as 401 (a table that cannot be read)
  bool thenUnnamed = false;   // reported again with the id -1 (picture index, search record)
};

// Everything a new document brings, gathered before the instance is touched
// so that an opening that fails leaves the shown document exactly as it was.
// What is not handed to the instance is given back when this goes.
struct NewDocument {
  HGLOBAL library = nullptr;
  int slot = -1;
  SearchState* librarySearch = nullptr;
  HFILE master = HFILE_ERROR;  // the master index handle the record was read with
  char title[121] = {};
  std::string fileName;  // as the master index names it
  std::string path;      // of the document file
  HFILE file = HFILE_ERROR;
  OFSTRUCT reopen{};
  qdoc::Header header;
  HGLOBAL chapters = nullptr;
  SearchState* search = nullptr;
  CgmApiContext* interpreter = nullptr;
  int pageCount = 0;
  int16_t width = kPageSizeIn;
  int16_t height = kPageSizeIn;

  NewDocument() = default;
  NewDocument(const NewDocument&) = delete;
  NewDocument& operator=(const NewDocument&) = delete;
  ~NewDocument() {
    if (file != HFILE_ERROR) _lclose(file);
    GlobalFreeClear(chapters);
    SearchStateRelease(search);
    ReleaseInterpreter(interpreter);
  }

  // A context is freed only while no error is latched; an opening that
  // gives up after a damaged page file latched one still frees its own.
  static void ReleaseInterpreter(CgmApiContext*& context) {
    if (!context) return;
    cgm::clearLatchedError();
    cgm_FreeContext(context);
    context = nullptr;
  }
};

// The document's title and file name from its master index record, read
// with the caller's master index handle (reopened from the record when it
// no longer seeks).
bool ReadRecord(LibraryRecord& record, int index, HFILE master, NewDocument& doc, Failure& failure) {
  if (master == HFILE_ERROR) master = record.masterFile;
  if (master == HFILE_ERROR || _llseek(master, static_cast<LONG>(record.recordsOffset), FILE_BEGIN) < 0) {
    master = OpenFile(record.masterReopen.szPathName, &record.masterReopen, OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
    if (master == HFILE_ERROR) return failure = {ERR_OPEN, __LINE__}, false;
    record.masterFile = master;
  }
  HFileBytes file(master);
  std::vector<qdi::DocumentRecord> docs;
  if (qdi::ReadDocumentRecords(file, RecordLayout(record), static_cast<size_t>(index), 1, docs) != ReadFault::kNone)
    return failure = {ERR_READ, __LINE__}, false;
  std::snprintf(doc.title, sizeof doc.title, "%s", docs[0].title.c_str());
  doc.fileName = docs[0].fileName;
  doc.master = master;
  return true;
}

std::string JoinDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '\\' || directory.back() == ':') return directory + name;
  return directory + "\\" + name;
}

// Opens the document file by the path rules; the path opened on success.
HFILE OpenDocumentFile(const std::string& directory, const std::string& name, int index, int perVolume,
                       OFSTRUCT& reopen, std::string& path) {
  bool upper = false;
  if (perVolume > 0) {
    OFSTRUCT probe{};
    upper = OpenFile(JoinDirectory(directory, "cdrom\\cd1\\00000001.cgm").c_str(), &probe, OF_EXIST) == HFILE_ERROR;
  }
  path = JoinDirectory(directory, qdoc::VolumePath(name, index, perVolume, upper));
  HFILE file = OpenFile(path.c_str(), &reopen, OF_READ | OF_SHARE_DENY_NONE);
  if (file != HFILE_ERROR) return file;
  path = qdoc::WithExtension(path, "DOC");
  return OpenFile(path.c_str(), &reopen, OF_READ | OF_SHARE_DENY_NONE);
}

HGLOBAL LoadChapters(HFILE file, const qdoc::Header& header) {
  HFileBytes bytes(file);
  std::vector<qdoc::ChapterEntry> entries;
  if (qdoc::LoadChapterEntries(bytes, header, entries) != ReadFault::kNone) return nullptr;
  std::vector<ChapterRecord> records(entries.size());
  for (size_t c = 0; c < entries.size(); ++c) {
    records[c].startPage = entries[c].startPage;
    records[c].firstNumberedPage = entries[c].firstNumberedPage;
    std::memcpy(records[c].label, entries[c].label.data(), sizeof records[c].label);
  }
  return GlobalCopy(records.data(), records.size() * sizeof(ChapterRecord));
}

// The picture index: the position of picture 1, then the index words.
HGLOBAL LoadPictureIndex(HFILE file, const qdoc::Header& header) {
  HFileBytes bytes(file);
  std::vector<uint16_t> words;
  if (qdoc::LoadPictureIndex(bytes, header, words) != ReadFault::kNone) return nullptr;
  return GlobalCopy(words.data(), words.size() * sizeof(uint16_t));
}

// The document's search: the library's stop words and acronym choice, and
// the directory of its keyword index when it has one. A directory that
// cannot be read leaves the document readable without Document Search.
SearchState* BuildSearch(const SearchState* library, const qdoc::Header& h, HFILE file) {
  SearchState* search = new (std::nothrow) SearchState;
  if (!search) return nullptr;
  search->record = srch::DocumentRecord(h);
  if (library) {
    search->stopWords = library->stopWords;
    search->record.expandAcronyms = library->record.expandAcronyms;
    search->acronyms = library->acronyms;
    search->oldLibrary = library->oldLibrary;
  }
  if (h.hasKeywordIndex && h.directoryEntries >= 2) {
    HFileBytes bytes(file);
    search->indexOpen = search->index.open(bytes, search->record.descriptor) == 0;
  }
  return search;
}

// The master index record and the document file: header, chapter table,
// picture index and search record.
bool ReadDocument(int index, HFILE master, NewDocument& doc, HGLOBAL& pictureIndex, Failure& failure) {
  doc.library = LibraryOpen(0, &doc.slot);
  int perVolume = 0;
  {
    GlobalLockPtr<LibraryRecord> record(doc.library);
    if (!record) return failure = {ERR_VOLUME, __LINE__}, false;
    doc.librarySearch = record->search;
    if (record->listMode == 1 && !record->search)
      return failure = {ERR_NULLHANDLE, __LINE__}, false;
    if (index < 0 || index >= record->documentCount) return failure = {ERR_INTERNAL, __LINE__}, false;
    if (!ReadRecord(*record, index, master, doc, failure)) return false;
    perVolume = record->documentsPerVolume;
  }
  // The name comes from the library's medium: it may only name a file below
  // the library directory.
  if (!qdoc::NameStaysInLibrary(doc.fileName)) return failure = {ERR_NODOC, __LINE__}, false;
  doc.file = OpenDocumentFile(Instance().libraryDirectory, doc.fileName, index, perVolume, doc.reopen, doc.path);
  if (doc.file == HFILE_ERROR) return failure = {ERR_NODOC, __LINE__}, false;

  std::vector<uint8_t> bytes(qdoc::kHeaderSize);
  if (!HFileBytes(doc.file).read(0, bytes) || !qdoc::ParseHeader(bytes, doc.header))
    return failure = {ERR_READ, __LINE__}, false;
  const qdoc::Header& header = doc.header;
  if (!qdoc::CheckLayout(header, HFileBytes(doc.file).size()).empty()) return failure = {ERR_NODOC, __LINE__}, false;
  if (header.chapterCount) {
    doc.chapters = LoadChapters(doc.file, header);
    if (!doc.chapters) return failure = {ERR_READ, __LINE__, true}, false;
  }
  // Old documents have no picture index of their own; the interpreter
  // finds their pictures.
  doc.pageCount = header.firstPicture ? header.pageCount : 0;
  if (header.firstPicture) {
    pictureIndex = LoadPictureIndex(doc.file, header);
    if (!pictureIndex) return failure = {ERR_NOMEM, __LINE__, false, true}, false;
  }
  doc.search = BuildSearch(doc.librarySearch, header, doc.file);
  if (!doc.search) return failure = {ERR_NULLHANDLE, __LINE__, false, true}, false;
  return true;
}

// Hands the page file to a new interpreter context. A page file that cannot
// be opened has been reported by the interpreter; one that yields no page
// is reported here by name.
bool OpenPages(HWND main, NewDocument& doc, HGLOBAL pictureIndex) {
  // A picture delimiter out of place in an earlier page file latches an
  // error that refuses every later operation of the interpreter; a new
  // document starts without it.
  cgm::clearLatchedError();
  doc.interpreter = cgm_CreateContext("TEST.EXE");
  if (!doc.interpreter) {
    if (pictureIndex) GlobalFree(pictureIndex);
    ReportError(ERR_UNKNOWN, __LINE__, kModule);
    return false;
  }
  std::string pagePath = qdoc::WithExtension(doc.path, "cgm");
  OFSTRUCT probe{};
  if (OpenFile(pagePath.c_str(), &probe, OF_EXIST) == HFILE_ERROR) pagePath = qdoc::WithExtension(doc.path, "CGM");
  // The interpreter names the window after the metafile; the shown
  // document keeps its caption until the new one is taken.
  char caption[128] = {};
  GetWindowTextA(main, caption, sizeof caption);
  const int pictures = cgm_OpenFile(Instance().instance, main, doc.interpreter, &doc.width, &doc.height,
                                    pagePath.c_str(), nullptr, pictureIndex);
  SetWindowTextA(main, caption);
  if (doc.interpreter->file == INVALID_HANDLE_VALUE) {
    // The page file did not open: the interpreter said so and kept the index.
    if (pictureIndex) GlobalFree(pictureIndex);
    return false;
  }
  if (pictures > 0) doc.pageCount = pictures;
  // The interpreter counts the pictures of an old document itself; the
  // instance and the view keep page numbers in 16 bits.
  if (doc.pageCount > qdoc::kMaxPages) {
    ReportError(ERR_NODOC, __LINE__, kModule);
    return false;
  }
  if (pictures < 0 || doc.pageCount <= 0 || doc.width <= 0 || doc.height <= 0) {
    LARGE_INTEGER size{};
    const bool empty = GetFileSizeEx(doc.interpreter->file, &size) && size.QuadPart == 0;
    ShowErrorText(NameInText(LoadText(empty ? IDS_PAGEFILE_EMPTY : IDS_PAGEFILE_NOPAGES), pagePath).c_str());
    return false;
  }
  return true;
}

void ReleaseDocumentView(InstanceState& state) {
  // Destroying the view empties the word position cache through its close
  // callback.
  if (state.pageView)
    VW_DESTROY(state.pageView);
  else
    WordPositionsFree(state);
  state.pageView = nullptr;
  auto* context = static_cast<CgmApiContext*>(state.interpreter);
  NewDocument::ReleaseInterpreter(context);
  state.interpreter = nullptr;
}

// The library keeps where in the list it shows the document was opened.
void RememberPosition(NewDocument& doc, int index) {
  GlobalLockPtr<LibraryRecord> record(doc.library);
  if (!record) return;
  if (doc.master != HFILE_ERROR) record->masterFile = doc.master;
  if (record->listMode == 0) record->positionInFullList = static_cast<int16_t>(index);
  if (record->listMode == 2) record->positionInNumberList = static_cast<int16_t>(index);
  if (record->listMode == 1) {
    if (record->search) record->search->record.chosenPosition = static_cast<uint16_t>(index);
  }
}

// Replaces the instance's document by the new one.
void TakeDocument(InstanceState& state, int index, NewDocument& doc) {
  ReleaseDocumentView(state);
  if (state.documentFile != 0 && state.documentFile != HFILE_ERROR) _lclose(state.documentFile);
  state.documentFile = std::exchange(doc.file, HFILE_ERROR);
  state.documentReopen = doc.reopen;
  state.documentNumber = static_cast<int16_t>(index);
  state.libraryRecord = doc.library;
  state.librarySlot = static_cast<int16_t>(doc.slot);
  state.librarySearch = doc.librarySearch;
  std::memcpy(state.documentTitle, doc.title, sizeof state.documentTitle);
  std::snprintf(state.documentFileName, sizeof state.documentFileName, "%s", doc.fileName.c_str());
  const qdoc::Header& header = doc.header;
  std::memcpy(state.headerTexts[0], header.date1.data(), header.date1.size());
  std::memcpy(state.headerTexts[1], header.date2.data(), header.date2.size());
  std::memcpy(state.headerTexts[2], header.version.data(), header.version.size());
  state.pageCount = static_cast<int16_t>(header.pageCount);
  state.chapterCount = static_cast<int16_t>(header.chapterCount);
  for (size_t i = 0; i < header.parts.size(); ++i) state.partRanges[i] = static_cast<int16_t>(header.parts[i]);
  state.wordTableOffset = header.wordTableOffset;
  state.hasWordTable = header.hasWordTable != 0 ? 1 : 0;
  state.currentPage = 1;
  state.jumpTarget = 1;
  GlobalFreeClear(state.chapterTable);
  state.chapterTable = std::exchange(doc.chapters, nullptr);
  GlobalFreeClear(state.pictureIndex);  // the interpreter owns the new one
  SearchStateRelease(state.documentSearch);
  state.documentSearch = std::exchange(doc.search, nullptr);
  state.documentSearchAvailable = state.documentSearch->indexOpen ? 1 : 0;
  state.interpreter = std::exchange(doc.interpreter, nullptr);
  state.pageWidth = Instance().pageWidth;
  state.pageHeight = Instance().pageHeight;
  state.zoomPercent = 100;
  if (state.partRanges[part::kContents] != 0) state.currentPage = state.partRanges[part::kContents];
  std::snprintf(state.identity[0], sizeof state.identity[0], "%s", header.identity1.c_str());
  std::snprintf(state.identity[1], sizeof state.identity[1], "%s", header.identity2.c_str());
  MarksClearSelection(state);
}

// Puts the page view of the instance's new document on the window.
void ShowPages(HWND main, InstanceState& state, const NewDocument& doc) {
  auto* context = static_cast<CgmApiContext*>(state.interpreter);
  SetWindowTextA(main, state.documentTitle);
  RECT margin{0, 0, 16, 32000};
  state.pageView = VW_CREATE(Instance().instance, main, 1, 1, 1, doc.pageCount, doc.pageCount, 0, doc.width,
                             doc.height, 24, 24, PageLabel, reinterpret_cast<PfnOverlay>(MarkSymbolsAdd),
                             ReleaseObjects, static_cast<PfnClose>(WordPositionsFree), DrawPage, SetTransform,
                             MarkMarginClick, &margin, PageQuery, context);
  if (!state.pageView) return;
  if (state.currentPage > 1) VW_GOTO(state.pageView, state.currentPage, 0, 0);
  InvalidateRect(main, nullptr, TRUE);
  UpdateWindow(main);
}

}  // namespace

int DocumentOpenDefault(HWND main, int index, HFILE master) {
  InstanceState* state = InstanceStateOf(main);
  if (!state) return 0;
  BusyBegin();
  NewDocument doc;
  HGLOBAL pictureIndex = nullptr;
  Failure failure{0, 0};
  bool opened = ReadDocument(index, master, doc, pictureIndex, failure);
  if (!opened) {
    if (pictureIndex) GlobalFree(pictureIndex);
    ReportError(failure.error, failure.line, kModule);
    if (failure.thenInternal) ReportError(ERR_INTERNAL, failure.line, kModule);
    if (failure.thenUnnamed) ReportError(-1, failure.line, kModule);
  } else {
    opened = OpenPages(main, doc, pictureIndex);
  }
  if (opened) {
    RememberPosition(doc, index);
    TakeDocument(*state, index, doc);
    MenuSetDocumentOpen(main, *state, false);
    // The marks come first: the pages built for the first paint show them.
    MarksDocumentOpened(main, *state);
    ShowPages(main, *state, doc);
  }
  NextDocumentMenu(main);
  BusyEnd();
  return opened ? 1 : 0;
}
