// The document list store of a library: every document's number, number
// column and title as list items in a temporary file, with an index block
// of item offsets and a window of 20 items in memory.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "src/library.h"
#include "src/liststore.h"
#include "src/mastfile.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/winfile.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\doclist";
constexpr int kWindowItems = 20;
constexpr uint32_t kEndMark = 0xFFFFFFFF;
// Length of the header that WriteHeader fills; item offsets count from the byte after it, not from
// the start of the file.
constexpr uint32_t kDataOffset = 16;

// The offsets follow the header in the same memory block, which has room for count + 2 of them:
// one start per item, the end of the last item and the end mark.
uint32_t* ItemOffsets(ListIndexHeader* index) { return reinterpret_cast<uint32_t*>(index + 1); }

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Leaves the file position at byte 16, where the first item goes; DocumentListBuild writes its
// items right after this without a seek.
bool WriteHeader(HFILE file, uint32_t length) {
  uint8_t header[16] = {};
  PutLe32(header, kDataOffset);
  PutLe32(header + 4, length);
  return _llseek(file, 0, FILE_BEGIN) == 0 && _lwrite(file, reinterpret_cast<LPCCH>(header), 16) == 16;
}

struct Fail {
  int error;
  int line;
};

}  // namespace

qdi::MasterHeader RecordLayout(const LibraryRecord& record) {
  qdi::MasterHeader layout;
  layout.recordsOffset = record.recordsOffset;
  layout.recordSize = static_cast<uint16_t>(record.recordSize);
  layout.numberOffset = static_cast<uint16_t>(record.numberOffset);
  layout.columnOffset = static_cast<uint16_t>(record.columnOffset);
  layout.titleOffset = static_cast<uint16_t>(record.titleOffset);
  layout.typeOffset = static_cast<uint16_t>(record.typeOffset);
  layout.functionOffset = static_cast<uint16_t>(record.functionOffset);
  layout.fileNameOffset = static_cast<uint16_t>(record.fileNameOffset);
  return layout;
}

std::string ListFileName(const char* volumeLabel) {
  std::string name;
  if (const char* temp = std::getenv("TEMP")) {
    name = temp;
    if (name.empty() || name.back() != '\\') name += '\\';
  } else {
    char path[MAX_PATH] = {};
    GetTempPathA(sizeof path, path);
    // Only the drive letter of the system's path is kept: "D:\WORK\TEMP\" gives "D:\".
    name = path[0] ? std::string(path, 1) + ":\\" : std::string("C:\\");
  }
  // The label comes from the CD: only name characters may reach the path.
  size_t length = strnlen(volumeLabel, 14);
  // strnlen stops at 14, so the label needs no zero byte within those characters. "MANUAL 2.1"
  // gives the file name "MANUAL_2.TMP".
  for (size_t i = 0; i < length && i < 8; ++i) {
    unsigned char c = static_cast<unsigned char>(volumeLabel[i]);
    name += (std::isalnum(c) || c == '_' || c == '-') ? static_cast<char>(c) : '_';
  }
  return name + ".TMP";
}

// Returns 0 with the index and text blocks handed to the record, or -1 after reporting an error,
// with the record's own handles left as they were.
int DocumentListBuild(HGLOBAL handle) {
  GlobalLockPtr<LibraryRecord> record(handle);
  if (!record) return ReportError(ERR_LOCK, __LINE__, kModule), -1;
  const size_t count = static_cast<uint16_t>(record->documentCount);
  const size_t recordSize = static_cast<uint16_t>(record->recordSize);
  // Every window of 20 items must fit the text buffer; longer items are cut.
  const size_t bufferSize = std::min<size_t>(65534, kWindowItems * (recordSize + 4));
  // A record size of 200 gives a buffer of 4080 bytes and items of up to 204. From 3273 up the
  // 65534 limit applies, and an item gets at most 65534 / 20 = 3276 bytes.
  const size_t maxItem = (bufferSize / kWindowItems) & ~size_t{1};

  OFSTRUCT reopen{};
  std::string path = ListFileName(record->volumeLabel);
  HFILE list = OpenFile(path.c_str(), &reopen, OF_CREATE | OF_READWRITE);
  if (list == HFILE_ERROR) {
    // A read-only file left under this name would stop OF_CREATE, so its attributes are cleared
    // before the one retry.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    list = OpenFile(path.c_str(), &reopen, OF_CREATE | OF_READWRITE);
  }
  if (list == HFILE_ERROR) return ReportError(ERR_OPEN, __LINE__, kModule), -1;

  GlobalBlock buffer(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bufferSize));
  GlobalBlock indexBlock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ListIndexHeader) + 4 * (count + 2)));
  Fail fail{0, 0};
  auto failed = [&](int error, int line) {
    fail = {error, line};
    return false;
  };
  auto build = [&]() -> bool {
    if (!buffer || !indexBlock) return failed(ERR_NOMEM, __LINE__);
    GlobalLockPtr<ListIndexHeader> index(indexBlock.get());
    GlobalLockPtr<char> text(buffer.get());
    if (!index || !text) return failed(ERR_LOCK, __LINE__);
    // The end mark is written as the length until all items are in the file, so a half-written
    // file carries no real length.
    if (!WriteHeader(list, kEndMark)) return failed(ERR_WRITE, __LINE__);

    const qdi::MasterHeader layout = RecordLayout(*record);
    HFileBytes master(record->masterFile);
    uint32_t* offsets = ItemOffsets(index.get());
    offsets[0] = 0;
    uint32_t written = 0;
    std::vector<qdi::DocumentRecord> docs;
    std::string items;
    for (size_t first = 0; first < count; first += kWindowItems) {
      const size_t n = std::min<size_t>(kWindowItems, count - first);
      if (qdi::ReadDocumentRecords(master, layout, first, n, docs) != ReadFault::kNone)
        return failed(ERR_READ, __LINE__);
      items.clear();
      for (size_t k = 0; k < n; ++k) {
        items += lst::DocumentItem(docs[k].number, docs[k].column, docs[k].title, maxItem);
        // The end of one item is the start of the next. Items of 40 and 52 bytes give 0, 40 and
        // 92; `written` adds what the earlier batches put in the file.
        offsets[first + k + 1] = written + static_cast<uint32_t>(items.size());
      }
      if (_lwrite(list, items.data(), static_cast<UINT>(items.size())) != items.size())
        return failed(ERR_WRITE, __LINE__);
      written += static_cast<uint32_t>(items.size());
    }
    index->count = static_cast<int16_t>(count);
    index->visibleCount = static_cast<int16_t>(count);
    offsets[count + 1] = kEndMark;
    index->listFile = list;
    index->listReopen = reopen;
    if (!WriteHeader(list, written)) return failed(ERR_WRITE, __LINE__);

    index->bufferSize = static_cast<int16_t>(bufferSize);
    for (int i = 0; i < kWindowItems; ++i) {
      bool valid = static_cast<size_t>(i) < count;
      index->window[i] = {static_cast<int16_t>(valid ? i : -1), static_cast<int32_t>(valid ? offsets[i] : 0)};
    }
    if (_llseek(list, kDataOffset, FILE_BEGIN) != static_cast<LONG>(kDataOffset)) return failed(ERR_SEEK, __LINE__);
    // The buffer is filled as far as it goes, so it may hold more than 20 items when they are
    // short. An empty list reads 0 bytes and succeeds.
    UINT want = static_cast<UINT>(std::min<size_t>(bufferSize, written));
    if (_lread(list, text.get(), want) != want) return failed(ERR_READ, __LINE__);
    index->currentItem = -1;
    return true;
  };
  bool ok = build();
  // Closed on success too; the listReopen data in the index lets OpenFile open it again. On
  // failure it must be closed before the delete.
  _lclose(list);
  if (!ok) {
    OpenFile(path.c_str(), &reopen, OF_DELETE);
    return ReportError(fail.error, fail.line, kModule), -1;
  }
  record->listIndex = indexBlock.release();
  record->listBuffer = buffer.release();
  return 0;
}
