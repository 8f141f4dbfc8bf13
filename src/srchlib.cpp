/*
 * Turns a master index or a document file into a search that is ready to run, parsing and checking
 * the header before using its offsets. OpenLibrary comes first; the global search, the document
 * records and the candidate paths all work from the header it fills. A document search goes from
 * record to candidate paths to the first file that opens, which OpenDocumentSearch then takes
 * over. Both kinds of search end in OpenIndex. Functions returning a single string give an empty
 * one on success, else the reason for the failure.
 */
#include "src/srchlib.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "res/resource.h"
#include "src/rcstring.h"

namespace srch {

namespace {

// Both headers carry the index and acronym values under the same names.
template <class Header>
IndexDescriptor Descriptor(const Header& h) {
  // Values are matched by position, so this order has to follow IndexDescriptor.
  return {h.termsPerBlock,   h.termsInLastBlock, h.directoryEntries,
          h.directoryOffset, h.blockBase,        h.postingsBase};
}

template <class Header>
SearchRecord RecordOf(Kind kind, uint16_t lowerLimit, uint16_t upperLimit, const Header& h) {
  SearchRecord record;
  record.kind = kind;
  record.listMode = kind == Kind::kGlobal ? 7 : 0;
  record.lowerLimit = lowerLimit;
  record.upperLimit = upperLimit;
  record.descriptor = Descriptor(h);
  record.acronymA = h.acronymA;
  record.acronymB = h.acronymB;
  record.acronymC = h.acronymC;
  return record;
}

std::string OpenIndex(OpenSearch& search) {
  // A directory of fewer than two entries counts as empty and is reported without opening the
  // index.
  if (search.record.descriptor.directoryEntries < 2) return "the keyword index is empty";
  if (int error = search.index.open(*search.file, search.record.descriptor))
    return std::string("the keyword index cannot be read: ") + RcString(error);
  return {};
}

}  // namespace

IndexDescriptor DescriptorOf(const qdi::MasterHeader& h) { return Descriptor(h); }
SearchRecord GlobalRecord(const qdi::MasterHeader& h) { return RecordOf(Kind::kGlobal, 0, h.documentCount, h); }
SearchRecord DocumentRecord(const qdoc::Header& h) { return RecordOf(Kind::kDocument, 1, h.pageCount, h); }
IndexDescriptor DescriptorOf(const qdoc::Header& h) { return Descriptor(h); }

// The file moves into the library only after the last check, so a failure leaves library.file as
// it was, though the header and stop words may already be replaced.
std::string OpenLibrary(std::unique_ptr<FileBytes> file, Library& library) {
  std::vector<uint8_t> bytes(qdi::kMasterHeaderSize);
  if (!file->read(0, bytes) || !qdi::ParseMasterHeader(bytes, library.header)) return "not a master index";
  if (qdi::ParseVersion(library.header.versionText).major < 1) return RcString(ERR_VERSION);
  const qdi::LayoutFault fault = qdi::CheckMasterLayout(library.header, file->size());
  if (fault != qdi::LayoutFault::kNone) return qdi::LayoutFaultText(fault);
  std::vector<uint8_t> table;
  if (library.header.stopWordPairs > 0 && qdi::LoadStopWords(*file, library.header, table) != ReadFault::kNone)
    return "the stop-word table cannot be read";
  library.stopWords = kw::StopWords(std::move(table), library.header.stopWordPairs);
  library.oldLibrary = qdi::ParseVersion(library.header.versionText).old();
  // A dictionary with fewer than two directory entries is left unopened without an error, so the
  // library still opens; OpenIndex refuses a keyword index that short.
  if (library.header.hasAcronyms && library.header.acronymDirectoryEntries >= 2) {
    if (int error = library.acronyms.open(*file, AcronymDescriptorOf(library.header)))
      return std::string("the acronym dictionary cannot be read: ") + RcString(error);
  }
  library.file = std::move(file);
  library.acronyms.bind(*library.file);
  return {};
}

AcronymDescriptor AcronymDescriptorOf(const qdi::MasterHeader& h) {
  return {h.acronymsPerBlock, h.acronymsInLastBlock, h.acronymDirectoryEntries,
          h.acronymDirectoryOffset, h.acronymA, h.acronymB};
}

// Call this once the search is open, because record.kind decides whether search.file or null is
// passed.
void ConnectAcronyms(Engine& engine, Library& library, OpenSearch& search) {
  const bool document = search.record.kind == Kind::kDocument;
  engine.setAcronyms(&library.acronyms, library.oldLibrary, document ? search.file : nullptr);
}

// Needs a library that OpenLibrary accepted, since OpenIndex dereferences the file borrowed here;
// search.owned is not touched.
std::string OpenGlobalSearch(Library& library, OpenSearch& search) {
  const qdi::MasterHeader& h = library.header;
  if (!h.hasKeywordIndex) return "the library has no keyword index";
  search.file = library.file.get();
  search.record = GlobalRecord(h);
  return OpenIndex(search);
}

std::string DocumentRecordOf(Library& library, int number, qdi::DocumentRecord& record) {
  const qdi::MasterHeader& h = library.header;
  if (number < 1 || number > h.documentCount) return "no document " + std::to_string(number);
  std::vector<uint8_t> bytes(h.recordSize);
  // The product is formed in 64 bits, so a large table cannot overflow it. With records starting
  // at 1000 and a record size of 200, document 3 is read at 1000 + 2 * 200 = 1400.
  const uint64_t at = uint64_t{h.recordsOffset} + uint64_t(number - 1) * h.recordSize;
  if (!library.file->read(at, bytes) || !qdi::ParseDocumentRecord(bytes, h, record))
    return "the record of document " + std::to_string(number) + " cannot be read";
  // The name becomes part of a path below the library directory, so it is checked before a caller
  // gets to use it.
  if (!qdoc::NameStaysInLibrary(record.fileName))
    return "document " + std::to_string(number) + " has no valid file name";
  return {};
}

std::vector<std::string> DocumentFileCandidates(const Library& library, int number,
                                                const std::string& fileName) {
  std::vector<std::string> candidates;
  // Two volume spellings times three extensions give six paths, and their order is the order of
  // preference, since OpenFirst stops at the first that opens. The empty extension keeps the
  // file's own.
  for (bool upper : {false, true}) {
    std::string relative = qdoc::VolumePath(fileName, number - 1, library.header.documentsPerVolume, upper);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    for (const char* extension : {"", "DOC", "doc"})
      candidates.push_back(*extension ? qdoc::WithExtension(relative, extension) : relative);
  }
  return candidates;
}

std::string OpenDocumentSearch(std::unique_ptr<FileBytes> file, OpenSearch& search) {
  std::vector<uint8_t> bytes(qdoc::kHeaderSize);
  qdoc::Header h;
  if (!file->read(0, bytes) || !qdoc::ParseHeader(bytes, h)) return "not a document file";
  if (std::string fault = qdoc::CheckLayout(h, file->size()); !fault.empty()) return fault;
  if (!h.hasKeywordIndex) return "the document has no keyword index";
  // Ownership moves only after the header has passed; search.file points at what search.owned
  // holds, so the two must change together.
  search.owned = std::move(file);
  search.file = search.owned.get();
  search.record = DocumentRecord(h);
  return OpenIndex(search);
}

std::unique_ptr<FileSource> OpenFirst(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    // Each path gets a fresh FileSource, and one that failed to open is destroyed before the next
    // try.
    auto file = std::make_unique<FileSource>();
    if (file->open(path)) return file;
  }
  return nullptr;
}

std::unique_ptr<FileSource> OpenMasterIn(const std::string& dir) {
  const std::filesystem::path d = dir;
  return OpenFirst({(d / "CDMASTER.QDI").string(), (d / "cdmaster.qdi").string()});
}

std::unique_ptr<FileSource> OpenDocumentFileIn(const Library& library, const std::string& dir, int number,
                                               const std::string& fileName) {
  const std::filesystem::path d = dir;
  std::vector<std::string> candidates;
  for (const std::string& relative : DocumentFileCandidates(library, number, fileName))
    candidates.push_back((d / relative).string());
  return OpenFirst(candidates);
}

}  // namespace srch
