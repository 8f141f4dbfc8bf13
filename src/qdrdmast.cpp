// The library opener: finds a library's master index, reads and checks it,
// and keeps it in a shared record that every instance uses.
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "res/resource.h"
#include "src/annot.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/mastfile.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/srchlib.h"
#include "src/shared.h"
#include "src/winfile.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\qdrdmast";

// A failure of the reader: the error to report (0: none) and, for the
// optional tables, the second report of error 401 that follows.
struct Failure {
  int error = 0;
  int line = 0;
  bool thenInternal = false;
};

// The directory of a master index path: everything before its last backslash.
std::string DirectoryOf(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
}

bool SameDirectory(std::string a, std::string b) {
  while (!b.empty() && b.back() == '\\') b.pop_back();
  while (!a.empty() && a.back() == '\\') a.pop_back();
  if (a.size() != b.size()) return false;
  for (size_t i = a.size(); i-- > 0;) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

void MakeCurrent(int slot, HGLOBAL handle, HFILE file) {
  InstanceGlobals& inst = Instance();
  inst.librarySlot = static_cast<int16_t>(slot);
  inst.libraryRecord = handle;
  inst.masterFile = file;
}

// Frees a record that did not make it into the table, with its blocks.
void DiscardRecord(HGLOBAL handle) {
  if (!handle) return;
  if (GlobalLockPtr<LibraryRecord> record(handle); record) {
    if (record->masterFile != HFILE_ERROR) _lclose(record->masterFile);
    if (GlobalLockPtr<ListIndexHeader> index(record->listIndex); index && index->listFile != HFILE_ERROR) {
      OpenFile(index->listReopen.szPathName, &index->listReopen, OF_DELETE);
    }
    GlobalFreeClear(record->listIndex);
    GlobalFreeClear(record->listBuffer);
    SearchStateRelease(record->search);
    AnnotationsClose(*record);
  }
  GlobalFree(handle);
}

// Loads an optional table through the portable reader `load` into
// `table`; false after noting the failure. A table that lies outside the file
// (or names words outside itself) is a damaged library, error 401; one the
// file would not give is a read error, reported again as 401.
template <class Load>
bool LoadBytes(HFILE file, Failure& failure, int line, Load load, std::vector<uint8_t>& table) {
  HFileBytes bytes(file);
  if (const ReadFault fault = load(bytes, table); fault != ReadFault::kNone) {
    failure = fault == ReadFault::kOutside ? Failure{ERR_INTERNAL, line} : Failure{ERR_READ, line, true};
    return false;
  }
  return true;
}

void CopyHeader(const qdi::MasterHeader& h, LibraryRecord& r) {
  r.documentCount = static_cast<int16_t>(h.documentCount);
  r.recordsOffset = h.recordsOffset;
  r.recordSize = static_cast<int16_t>(h.recordSize);
  r.numberOffset = static_cast<int16_t>(h.numberOffset);
  r.columnOffset = static_cast<int16_t>(h.columnOffset);
  r.titleOffset = static_cast<int16_t>(h.titleOffset);
  r.functionOffset = static_cast<int16_t>(h.functionOffset);
  r.typeOffset = static_cast<int16_t>(h.typeOffset);
  r.fileNameOffset = static_cast<int16_t>(h.fileNameOffset);
  r.functionTableOffset = h.functionTableOffset;
  r.functionEntrySize = static_cast<int16_t>(h.functionEntrySize);
  r.functionCount = static_cast<int16_t>(h.functionCount);
  r.typeTableOffset = h.typeTableOffset;
  r.typeEntrySize = static_cast<int16_t>(h.typeEntrySize);
  r.typeCount = static_cast<int16_t>(h.typeCount);
  r.documentsPerVolume = static_cast<int16_t>(h.documentsPerVolume);
  std::memcpy(r.creationDate, h.creationDate.data(), h.creationDate.size());
  std::memcpy(r.versionText, h.versionText.data(), h.versionText.size());
  std::memcpy(r.volumeLabel, h.volumeLabel.data(), h.volumeLabel.size());
}

bool LabelInUse(const char* label) {
  for (int slot = 0; slot < kLibrarySlots; ++slot) {
    HGLOBAL handle = LibraryTableGet(slot);
    if (!handle) break;
    GlobalLockPtr<LibraryRecord> other(handle);
    if (other && std::strncmp(other->volumeLabel, label, sizeof other->volumeLabel) == 0) return true;
  }
  return false;
}

// Reads a new library from an open master index into `record`. Returns
// false with the failure to report.
bool ReadLibrary(HGLOBAL handle, LibraryRecord& record, Failure& failure) {
  HFILE file = record.masterFile;
  std::vector<uint8_t> bytes(qdi::kMasterHeaderSize);
  if (!HFileBytes(file).read(0, bytes)) {
    failure = {ERR_READ, __LINE__};
    return false;
  }
  qdi::MasterHeader h;
  qdi::ParseMasterHeader(bytes, h);
  CopyHeader(h, record);
  record.search = new (std::nothrow) SearchState;
  if (!record.search) {
    failure = {ERR_NOMEM, __LINE__};
    return false;
  }
  record.search->record = srch::GlobalRecord(h);
  if (LabelInUse(record.volumeLabel)) {
    failure = {ERR_VOLUME_OPEN, __LINE__};
    return false;
  }
  qdi::Version version = qdi::ParseVersion(h.versionText);
  if (version.major < 1) {
    failure = {ERR_VERSION, __LINE__};
    return false;
  }
  record.majorVersion = static_cast<int16_t>(version.major);
  record.minorVersion = static_cast<int16_t>(version.minor);
  // Tables that lie outside the file, or counts beyond what the viewer's
  // blocks hold, would make every later read go astray. Document records
  // cut off by the end of the file are what the list builder would fail to
  // read: that read failure is reported first, then the failed build.
  const qdi::LayoutFault fault = qdi::CheckMasterLayout(h, HFileBytes(file).size());
  if (fault == qdi::LayoutFault::kRecordsOutside) {
    failure = {ERR_READ, __LINE__, true};
    return false;
  }
  if (fault != qdi::LayoutFault::kNone) {
    failure = {ERR_INTERNAL, __LINE__};
    return false;
  }
  if (DocumentListBuild(handle) != 0) {
    failure = {ERR_INTERNAL, __LINE__};
    return false;
  }
  if (h.stopWordPairs != 0) {
    std::vector<uint8_t> table;
    if (!LoadBytes(
            file, failure, __LINE__, [&](FileBytes& from, auto& words) { return qdi::LoadStopWords(from, h, words); },
            table))
      return false;
    record.search->stopWords = kw::StopWords(std::move(table), h.stopWordPairs);
  }
  record.search->oldLibrary = version.old();
  if (h.hasAcronyms && h.acronymDirectoryEntries >= 2) {
    HFileBytes master(file);
    if (const int error = record.search->acronyms.open(master, srch::AcronymDescriptorOf(h))) {
      failure = {error == ERR_READ ? ERR_READ : ERR_INTERNAL, __LINE__, error == ERR_READ};
      return false;
    }
  }
  if (h.hasKeywordIndex) {
    HFileBytes master(file);
    if (const int error = record.search->index.open(master, record.search->record.descriptor)) {
      failure = {error == ERR_READ ? ERR_READ : ERR_INTERNAL, __LINE__, error == ERR_READ};
      return false;
    }
    record.search->indexOpen = true;
  }
  AnnotationsOpen(record);
  return true;
}

// Opens CDMASTER.QDI (or its lower-case name) in the current library
// directory. Only that directory is searched: a master index found along
// the system's search path would belong to some other library.
HFILE OpenMasterIndex(OFSTRUCT& reopen) {
  std::string directory = Instance().libraryDirectory;
  if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
  for (const char* name : {"CDMASTER.QDI", "cdmaster.qdi"}) {
    std::string path = directory + name;
    HFILE file = OpenFile(path.c_str(), &reopen, OF_READ | OF_SHARE_DENY_NONE);
    if (file != HFILE_ERROR) return file;
  }
  return HFILE_ERROR;
}

HGLOBAL OpenNewLibrary(int freeSlot, int* slotOut) {
  InstanceGlobals& inst = Instance();
  BusyBegin();
  if (std::strncmp(inst.dialogDirectory, inst.libraryPathText, 128) == 0) {
    BusyEnd();
    return nullptr;
  }
  OFSTRUCT reopen{};
  HFILE file = OpenMasterIndex(reopen);
  if (file == HFILE_ERROR) {
    BusyEnd();
    return nullptr;
  }
  std::memcpy(inst.libraryPathText, inst.dialogDirectory, sizeof inst.libraryPathText);

  Failure failure;
  HGLOBAL handle = nullptr;
  if (freeSlot < 0) {
    // Every slot holds an open library; there is no room for another.
    failure = {ERR_INTERNAL, __LINE__};
  } else if (!(handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(LibraryRecord)))) {
    failure = {ERR_NOMEM, __LINE__};
  } else {
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) {
      failure = {ERR_LOCK, __LINE__};
    } else {
      record->masterReopen = reopen;
      record->masterFile = file;
      file = HFILE_ERROR;  // the record owns it now
      inst.masterFile = record->masterFile;
      if (ReadLibrary(handle, *record, failure)) {
        HFILE master = record->masterFile;
        record.unlock();
        LibraryTableSet(freeSlot, handle);
        MakeCurrent(freeSlot, handle, master);
        if (slotOut) *slotOut = freeSlot;
        BusyEnd();
        return handle;
      }
    }
  }
  if (file != HFILE_ERROR) _lclose(file);
  DiscardRecord(handle);
  MakeCurrent(-1, nullptr, HFILE_ERROR);
  BusyEnd();
  ReportError(failure.error, failure.line, kModule);
  if (failure.thenInternal) ReportError(ERR_INTERNAL, failure.line, kModule);
  return nullptr;
}

}  // namespace

HGLOBAL LibraryOpen(int, int* slotOut) {
  SharedLock lock;
  int slot = 0;
  for (; slot < kLibrarySlots; ++slot) {
    HGLOBAL handle = LibraryTableGet(slot);
    if (!handle) break;
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) {
      ReportError(ERR_NOMEM, __LINE__, kModule);
      return nullptr;
    }
    if (SameDirectory(DirectoryOf(record->masterReopen.szPathName), Instance().libraryDirectory)) {
      MakeCurrent(slot, handle, record->masterFile);
      if (slotOut) *slotOut = slot;
      return handle;
    }
  }
  return OpenNewLibrary(slot < kLibrarySlots ? slot : -1, slotOut);
}

HGLOBAL LibraryCurrent() { return Instance().libraryRecord; }
