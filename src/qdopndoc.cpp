// Opening a document: its record in the master index, its document file
// (header, chapter table, picture index), its search record, the page file
// through the interpreter, and the page view that shows it.
#include <cstring>
#include <string>
#include <vector>

#include "cgmint/cgmapi.h"
#include "res/resource.h"
#include "src/docfile.h"
#include "src/document.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/navigate.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/shared.h"
#include "src/shell.h"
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
                  PfnOverlay, int mode, int reserved) {
  auto* context = static_cast<CgmApiContext*>(user);
  return reinterpret_cast<intptr_t>(
      cgm_DrawPicture(page, cacheSize, cache, context, dc, clip, width, height, nullptr, mode, reserved));
}

void SetTransform(void* user, int cacheSize, HGLOBAL* cache, int left, int top, int right, int bottom, Fixed scale) {
  cgm_SetScale(static_cast<CgmApiContext*>(user), cacheSize, cache, left, top, right, bottom, scale);
}

void ReleaseObjects(int cacheSize, HGLOBAL* cache, void* user) {
  cgm_FlushCache(cacheSize, cache, static_cast<CgmApiContext*>(user));
}

int PageQuery(int page, int cacheSize, HGLOBAL* cache, void* user, HWND window, const RECT* rect, int width, int height,
              int, PfnOverlay, int mode) {
  return cgm_PreparePicture(page, cacheSize, cache, static_cast<CgmApiContext*>(user), window, rect, width, height,
                            mode, nullptr, true) != nullptr;
}

struct Failure {
  int error;
  int line;
};

uint32_t FileSize(HFILE file) {
  LONG size = _llseek(file, 0, FILE_END);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

// The document's title and file name from its master index record.
bool ReadRecord(LibraryRecord& record, int index, InstanceState& state, Failure& failure) {
  const uint32_t base = record.recordsOffset + static_cast<uint32_t>(index) * static_cast<uint16_t>(record.recordSize);
  int titleLength = std::min(120, std::max(0, record.typeOffset - record.titleOffset));
  char title[121] = {};
  HFILE master = record.masterFile;
  if (master == HFILE_ERROR || _llseek(master, static_cast<LONG>(base + static_cast<uint16_t>(record.titleOffset)),
                                       FILE_BEGIN) < 0) {
    master = OpenFile(record.masterReopen.szPathName, &record.masterReopen, OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
    if (master == HFILE_ERROR) return failure = {ERR_OPEN, __LINE__}, false;
    record.masterFile = master;
  }
  if (!ReadFileAt(master, base + static_cast<uint16_t>(record.titleOffset), title,
                  static_cast<uint32_t>(titleLength)))
    return failure = {ERR_READ, __LINE__}, false;
  char name[15] = {};
  if (!ReadFileAt(master, base + static_cast<uint16_t>(record.fileNameOffset), name, 14))
    return failure = {ERR_READ, __LINE__}, false;
  std::memcpy(state.documentTitle, title, sizeof title);
  std::memcpy(state.documentFileName, name, sizeof state.documentFileName);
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
  std::vector<uint8_t> bytes(size_t{header.chapterCount} * qdoc::kChapterEntrySize);
  if (!ReadFileAt(file, header.chapterTableOffset, bytes.data(), static_cast<uint32_t>(bytes.size()))) return nullptr;
  HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ChapterRecord) * header.chapterCount);
  GlobalLockPtr<ChapterRecord> records(table);
  if (!records) return table ? GlobalFree(table) : nullptr;
  for (size_t c = 0; c < header.chapterCount; ++c) {
    const uint8_t* e = bytes.data() + c * qdoc::kChapterEntrySize;
    records.get()[c].startPage = static_cast<uint16_t>(e[0] << 8 | e[1]);
    records.get()[c].firstNumberedPage = static_cast<uint16_t>(e[2] << 8 | e[3]);
    std::memcpy(records.get()[c].label, e + 4, 8);
  }
  return table;
}

// The picture index: the position of picture 1, then the index words.
HGLOBAL LoadPictureIndex(HFILE file, const qdoc::Header& header) {
  std::vector<uint8_t> bytes(header.pictureIndexLength);
  if (!ReadFileAt(file, header.pictureIndexOffset, bytes.data(), header.pictureIndexLength)) return nullptr;
  HGLOBAL index = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header.pictureIndexLength + 2);
  GlobalLockPtr<uint16_t> words(index);
  if (!words) return index ? GlobalFree(index) : nullptr;
  words.get()[0] = header.firstPicture;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) words.get()[1 + i / 2] = static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]);
  return index;
}

bool BuildSearchRecord(InstanceState& state, const qdoc::Header& h) {
  SearchRecordRelease(state.documentSearchRecord);
  state.documentSearchRecord = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SearchRecord));
  GlobalLockPtr<SearchRecord> search(state.documentSearchRecord);
  if (!search) return false;
  search->kind = 1;
  search->directoryEntries = static_cast<int16_t>(h.directoryEntries);
  search->termsPerBlock = static_cast<int16_t>(h.termsPerBlock);
  search->termsInLastBlock = static_cast<int16_t>(h.termsInLastBlock);
  search->lowerLimit = 1;
  search->upperLimit = static_cast<int16_t>(h.pageCount);
  search->directoryOffset = h.directoryOffset;
  search->blockBase = h.blockBase;
  search->postingsBase = h.postingsBase;
  search->acronymA = h.acronymA;
  search->acronymB = h.acronymB;
  search->acronymC = h.acronymC;
  if (GlobalLockPtr<SearchRecord> library(state.librarySearchRecord); library) {
    search->expandAcronyms = library->expandAcronyms;
    search->lastWord = library->lastWord;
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
  cgm_FreeContext(static_cast<CgmApiContext*>(state.interpreter));
  state.interpreter = nullptr;
}

// Hands the page file to the interpreter and puts the page view on the
// window. Failures are reported as 400; the document stays open.
void ShowPages(HWND main, InstanceState& state, const std::string& documentPath) {
  ReleaseDocumentView(state);
  CgmApiContext* context = cgm_CreateContext("TEST.EXE");
  if (!context) {
    ReportError(ERR_UNKNOWN, __LINE__, kModule);
    return;
  }
  state.interpreter = context;
  std::string pagePath = qdoc::WithExtension(documentPath, "cgm");
  OFSTRUCT probe{};
  if (OpenFile(pagePath.c_str(), &probe, OF_EXIST) == HFILE_ERROR) pagePath = qdoc::WithExtension(documentPath, "CGM");
  int16_t width = kPageSizeIn, height = kPageSizeIn;
  HGLOBAL index = state.pictureIndex;
  state.pictureIndex = nullptr;  // the interpreter owns it now
  int pictures = cgm_OpenFile(Instance().instance, main, context, &width, &height, pagePath.c_str(),
                              nullptr, index);
  int pageCount = pictures > 0 ? pictures : state.pageCount;
  SetWindowTextA(main, state.documentTitle);
  if (pageCount <= 0 || width <= 0 || height <= 0) {
    ReportError(ERR_UNKNOWN, __LINE__, kModule);
    return;
  }
  RECT margin{0, 0, 16, 32000};
  state.pageView = VW_CREATE(Instance().instance, main, 1, 1, 1, pageCount, pageCount, 0, width, height, 24, 24,
                             PageLabel, nullptr, ReleaseObjects, static_cast<PfnClose>(WordPositionsFree), DrawPage,
                             SetTransform, nullptr, &margin, PageQuery, context);
  if (!state.pageView) return;
  if (state.currentPage > 1) VW_GOTO(state.pageView, state.currentPage, 0, 0);
  InvalidateRect(main, nullptr, TRUE);
  UpdateWindow(main);
}

}  // namespace

int DocumentOpenDefault(HWND main, int index, HFILE master) {
  InstanceState* statePtr = InstanceStateOf(main);
  if (!statePtr) return 0;
  InstanceState& state = *statePtr;
  BusyBegin();
  if (state.documentFile != 0 && state.documentFile != HFILE_ERROR) _lclose(state.documentFile);
  state.documentFile = HFILE_ERROR;
  state.documentNumber = static_cast<int16_t>(index);

  int slot = -1;
  HGLOBAL libraryHandle = LibraryOpen(0, &slot);
  Failure failure{0, 0};
  std::string directory = Instance().libraryDirectory;
  int perVolume = 0;
  {
    GlobalLockPtr<LibraryRecord> record(libraryHandle);
    if (!record) {
      BusyEnd();
      return ReportError(ERR_VOLUME, __LINE__, kModule);
    }
    state.libraryRecord = libraryHandle;
    state.librarySlot = static_cast<int16_t>(slot);
    state.librarySearchRecord = record->searchRecord;
    if (master != HFILE_ERROR) record->masterFile = master;
    if (record->listMode == 0) record->positionInFullList = static_cast<int16_t>(index);
    if (record->listMode == 2) record->positionInNumberList = static_cast<int16_t>(index);
    if (record->listMode == 1) {
      GlobalLockPtr<SearchRecord> search(record->searchRecord);
      if (!search) {
        BusyEnd();
        return ReportError(ERR_NULLHANDLE, __LINE__, kModule);
      }
      search->chosenPosition = static_cast<int16_t>(index);
    }
    if (index < 0 || index >= record->documentCount || !ReadRecord(*record, index, state, failure)) {
      BusyEnd();
      return ReportError(failure.error ? failure.error : ERR_INTERNAL, failure.line ? failure.line : __LINE__, kModule);
    }
    perVolume = record->documentsPerVolume;
  }

  std::string path;
  HFILE file = OpenDocumentFile(directory, state.documentFileName, index, perVolume, state.documentReopen, path);
  if (file == HFILE_ERROR) {
    ReportError(ERR_NODOC, __LINE__, kModule);
    NextDocumentMenu(main);
    BusyEnd();
    return 0;
  }
  state.documentFile = file;
  std::vector<uint8_t> bytes(qdoc::kHeaderSize);
  qdoc::Header header;
  if (!ReadFileAt(file, 0, bytes.data(), qdoc::kHeaderSize) || !qdoc::ParseHeader(bytes, header)) {
    BusyEnd();
    return ReportError(ERR_READ, __LINE__, kModule);
  }
  if (!qdoc::CheckLayout(header, FileSize(file)).empty()) {
    BusyEnd();
    return ReportError(ERR_NODOC, __LINE__, kModule);
  }
  std::memcpy(state.headerTexts[0], header.date1.data(), header.date1.size());
  std::memcpy(state.headerTexts[1], header.date2.data(), header.date2.size());
  std::memcpy(state.headerTexts[2], header.version.data(), header.version.size());
  state.pageCount = static_cast<int16_t>(header.pageCount);
  state.chapterCount = static_cast<int16_t>(header.chapterCount);
  for (size_t i = 0; i < header.parts.size(); ++i) state.partRanges[i] = static_cast<int16_t>(header.parts[i]);
  state.documentSearchAvailable = static_cast<int16_t>(header.hasKeywordIndex);
  state.wordTableOffset = header.wordTableOffset;
  state.hasWordTable = header.hasWordTable != 0 ? 1 : 0;
  state.currentPage = 1;
  state.jumpTarget = 1;
  GlobalFreeClear(state.chapterTable);
  if (header.chapterCount) {
    state.chapterTable = LoadChapters(file, header);
    if (!state.chapterTable) {
      ReportError(ERR_READ, __LINE__, kModule);
      BusyEnd();
      return ReportError(ERR_INTERNAL, __LINE__, kModule);
    }
  }
  GlobalFreeClear(state.pictureIndex);
  if (header.firstPicture) {
    state.pictureIndex = LoadPictureIndex(file, header);
    if (!state.pictureIndex) {
      ReportError(ERR_NOMEM, __LINE__, kModule);
      BusyEnd();
      return ReportError(-1, __LINE__, kModule);
    }
  }
  if (!BuildSearchRecord(state, header)) {
    ReportError(ERR_NULLHANDLE, __LINE__, kModule);
    BusyEnd();
    return ReportError(-1, __LINE__, kModule);
  }
  MenuSetDocumentOpen(main, state, false);
  state.pageWidth = Instance().pageWidth;
  state.pageHeight = Instance().pageHeight;
  state.zoomPercent = 100;
  if (state.partRanges[part::kContents] != 0) state.currentPage = state.partRanges[part::kContents];

  ShowPages(main, state, path);
  for (int16_t& selection : state.markSelection) selection = -1;
  NextDocumentMenu(main);
  BusyEnd();
  return 1;
}
