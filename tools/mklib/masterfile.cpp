/*
 * Builds the master index in memory and reads it back. WriteMasterIndex puts down an empty header,
 * appends one section after another and patches each section's offset, sizes and counts into the
 * header as it goes. ReadMasterIndex takes the header first and finds the rest through it, so it
 * depends on the header offsets and not on the order of the sections. Both sides share the offsets
 * in the enum below, and a change there alters the file format for both.
 */
#include "tools/mklib/masterfile.h"

#include <algorithm>

namespace {

// Header offsets of the master index.
enum : size_t {
  // In each name table the entry size lies 6 bytes and the count 8 bytes after the offset field
  // (106, 112, 114 and 116, 122, 124). WriteNameTable counts on that distance.
  kCount = 0, kDate = 2, kVersion = 8, kLabel = 14, kRecords = 86, kRecordSize = 90, kNumberOff = 92,
  kColumnOff = 94, kTitleOff = 96, kTypeOff = 98, kFunctionOff = 100, kFileOff = 104, kFunctions = 106,
  kFunctionSize = 112, kFunctionCount = 114, kTypes = 116, kTypeSize = 122, kTypeCount = 124, kStopWords = 126,
  kStopWordSize = 130, kStopWordPairs = 132, kPerVolume = 146, kHasIndex = 186, kTermsPerBlock = 188,
  kTermsInLast = 190, kDirEntries = 192, kDirOffset = 194, kBlockBase = 198, kPostingsBase = 206,
  kHasAcronyms = 214, kAcrPerBlock = 218, kAcrInLast = 220, kAcrDirEntries = 222, kAcrDirOffset = 224,
  kAcronymA = 228, kAcronymC = 232, kAcronymB = 236,
};

using L = RecordLayout;

constexpr DescriptorFields kIndexFields = {kTermsPerBlock, kTermsInLast, kDirEntries, kDirOffset, kBlockBase, kPostingsBase};
// The acronym dictionary is described by the same six values as the keyword index, so
// PatchDescriptor and ReadDescriptor serve both.
constexpr DescriptorFields kAcronymFields = {kAcrPerBlock, kAcrInLast, kAcrDirEntries, kAcrDirOffset, kAcronymA, kAcronymB};

// A function or type table; its header fields are the offset, a word not
// used, the entry size and the count.
void WriteNameTable(ByteWriter& out, const std::vector<std::string>& names, size_t headerField) {
  // The current size is where the first entry will land, so it must be noted before any entry is
  // appended.
  out.patch32(headerField, static_cast<uint32_t>(out.size()));
  out.patch16(headerField + 6, L::kTableEntrySize);
  out.patch16(headerField + 8, static_cast<uint16_t>(names.size()));
  for (const std::string& name : names) out.field(name, L::kTableEntrySize);
}

// The order and widths must match RecordLayout: 20 + 28 + 120 puts the type at 168 and the
// function at 170, and the file name at 174 ends the record at 188.
void WriteRecord(ByteWriter& out, const DocumentRecord& r) {
  out.field(r.number, L::kNumberSize);
  out.field(r.numberColumn, L::kNumberColumnSize);
  out.field(r.title, L::kTitleSize);
  out.u16(r.type);
  out.u16(r.function);
  // Fills bytes 172 and 173, which the layout leaves between the function and the file name.
  out.u16(0);
  out.field(r.fileName, L::kFileNameSize);
}

// Stops at the first failed read, so a damaged count does not keep the loop going. The caller must
// check in.ok() afterwards, since the list may be short.
std::vector<std::string> ReadTable(ByteReader& in, uint32_t offset, uint16_t size, uint16_t count) {
  std::vector<std::string> names;
  for (size_t k = 0; k < count && in.ok(); ++k) names.push_back(in.text(offset + k * size, size));
  return names;
}

}  // namespace

std::optional<std::vector<uint8_t>> WriteMasterIndex(const MasterIndexData& m, std::string& error) {
  ByteWriter out;
  // The header has to exist before anything is patched, and its size makes the records start at
  // 284.
  out.zeros(kMasterHeaderSize);
  out.patch16(kCount, static_cast<uint16_t>(m.documents.size()));
  out.patchText(kDate, m.date, 6);
  // The version has 6 bytes up to the label at 14, so writing five characters at most leaves the
  // last one zero.
  out.patchText(kVersion, m.version, 5);
  out.patchText(kLabel, m.volumeLabel, 13);

  out.patch32(kRecords, static_cast<uint32_t>(out.size()));
  out.patch16(kRecordSize, L::kSize);
  out.patch16(kNumberOff, L::kNumber);
  out.patch16(kColumnOff, L::kNumberColumn);
  out.patch16(kTitleOff, L::kTitle);
  out.patch16(kTypeOff, L::kType);
  out.patch16(kFunctionOff, L::kFunction);
  out.patch16(kFileOff, L::kFileName);
  for (const DocumentRecord& r : m.documents) WriteRecord(out, r);

  WriteNameTable(out, m.functions, kFunctions);
  WriteNameTable(out, m.types, kTypes);

  const StopWordTable stop = BuildStopWordTable(m.stopWords);
  // Checked before the cast below, which would otherwise store a size of 70000 as 4464.
  if (stop.bytes.size() > 0xFFFF) {
    error = "the stop-word table exceeds 65535 bytes";
    return std::nullopt;
  }
  out.patch32(kStopWords, static_cast<uint32_t>(out.size()));
  out.patch16(kStopWordSize, static_cast<uint16_t>(stop.bytes.size()));
  out.patch16(kStopWordPairs, stop.pairCount);
  out.raw(stop.bytes);
  out.patch16(kPerVolume, m.documentsPerVolume);

  std::optional<IndexDescriptor> index = WriteKeywordIndex(out, m.terms, m.termsPerBlock, error);
  if (!index) return std::nullopt;
  // The index is written and described even without terms; this flag tells the reader whether to
  // load it.
  out.patch16(kHasIndex, m.terms.empty() ? 0 : 1);
  PatchDescriptor(out, kIndexFields, *index);

  std::optional<AcronymDictionary> acr = WriteAcronymDictionary(out, m.acronyms, m.acronymsPerBlock, error);
  if (!acr) return std::nullopt;
  out.patch16(kHasAcronyms, m.acronyms.empty() ? 0 : 1);
  // The values go in the order of an IndexDescriptor, with entries in the place of terms.
  PatchDescriptor(out, kAcronymFields,
                  {acr->entriesPerBlock, acr->entriesInLastBlock, acr->directoryEntries, acr->directoryOffset,
                   acr->blockBase, acr->postingsBase});
  return out.take();
}

std::optional<MasterIndexInfo> ReadMasterIndex(std::span<const uint8_t> file, std::string& error) {
  ByteReader in(file);
  MasterIndexInfo info;
  MasterIndexData& m = info.data;
  // The header fields are read without single checks; one in.ok() after the last of them covers
  // them all, before any is used to find data.
  const uint16_t count = in.u16(kCount);
  m.date = in.text(kDate, 6);
  m.version = in.text(kVersion, 6);
  m.volumeLabel = in.text(kLabel, 14);
  info.recordsOffset = in.u32(kRecords);
  info.recordSize = in.u16(kRecordSize);
  const uint16_t number = in.u16(kNumberOff), column = in.u16(kColumnOff), title = in.u16(kTitleOff);
  const uint16_t type = in.u16(kTypeOff), function = in.u16(kFunctionOff), fileName = in.u16(kFileOff);
  info.functionOffset = in.u32(kFunctions);
  const uint16_t functionSize = in.u16(kFunctionSize), functionCount = in.u16(kFunctionCount);
  info.typeOffset = in.u32(kTypes);
  const uint16_t typeSize = in.u16(kTypeSize), typeCount = in.u16(kTypeCount);
  info.stopWordOffset = in.u32(kStopWords);
  info.stopWordSize = in.u16(kStopWordSize);
  info.stopWordPairs = in.u16(kStopWordPairs);
  m.documentsPerVolume = in.u16(kPerVolume);
  info.hasIndex = in.u16(kHasIndex) != 0;
  info.index = ReadDescriptor(in, kIndexFields);
  m.termsPerBlock = info.index.termsPerBlock;
  info.hasAcronyms = in.u16(kHasAcronyms) != 0;
  const IndexDescriptor acr = ReadDescriptor(in, kAcronymFields);
  info.acronymDictionary = {acr.termsPerBlock,   acr.termsInLastBlock, acr.directoryEntries,
                            acr.directoryOffset, acr.blockBase,        acr.postingsBase};
  info.acronymC = in.u32(kAcronymC);
  m.acronymsPerBlock = info.acronymDictionary.entriesPerBlock;
  if (!in.ok()) {
    error = "master index shorter than its header";
    return std::nullopt;
  }
  // The header gives no field widths, so they follow from the distance to the next field, here 168
  // - 48 = 120, with 120 as the cap. If the type does not come after the title, the width is 0.
  const uint16_t titleSize = type > title ? static_cast<uint16_t>(std::min(type - title, 120)) : 0;
  for (size_t k = 0; k < count && in.ok(); ++k) {
    const size_t at = info.recordsOffset + k * info.recordSize;
    if (!in.has(at, info.recordSize)) break;
    // A reader limited to this record keeps a bad field offset from reaching into the next one.
    ByteReader rec(in.span(at, info.recordSize));
    DocumentRecord r;
    r.number = rec.text(number, column > number ? column - number : 0);
    r.numberColumn = rec.text(column, title > column ? title - column : 0);
    r.title = rec.text(title, titleSize);
    r.type = rec.u16(type);
    r.function = rec.u16(function);
    r.fileName = rec.text(fileName, 14);
    if (!rec.ok()) break;
    m.documents.push_back(r);
  }
  // Each break in the loop above leaves fewer records than the header announced, so this one test
  // catches them all.
  if (m.documents.size() != count) {
    error = "document records outside the file";
    return std::nullopt;
  }
  m.functions = ReadTable(in, info.functionOffset, functionSize, functionCount);
  m.types = ReadTable(in, info.typeOffset, typeSize, typeCount);
  info.stopWordTable.pairCount = info.stopWordPairs;
  std::span<const uint8_t> stop = in.span(info.stopWordOffset, info.stopWordSize);
  info.stopWordTable.bytes.assign(stop.begin(), stop.end());
  m.stopWords = StopWordsOf(info.stopWordTable);
  if (!in.ok()) {
    error = "function, type or stop-word table outside the file";
    return std::nullopt;
  }
  if (info.hasIndex) {
    std::optional<std::vector<IndexTerm>> terms = ReadAllTerms(file, info.index, error);
    if (!terms) return std::nullopt;
    m.terms = std::move(*terms);
  }
  if (info.hasAcronyms) {
    auto entries = ReadAcronymDictionary(file, info.acronymDictionary);
    if (!entries) {
      error = "acronym dictionary damaged";
      return std::nullopt;
    }
    // All acronyms together list no more documents than the file has room for.
    size_t total = 0;
    for (const AcronymEntry& e : *entries) {
      AcronymDef a{e.acronym, e.spelling, e.kind, {}};
      ByteReader p(file);
      // Widened before the addition, so that the sum does not wrap at 32 bits where size_t is
      // wider.
      const size_t at = size_t{info.acronymDictionary.postingsBase} + e.postingsOffset;
      total += e.count;
      // A posting takes two bytes, so a file of 10000 bytes allows 5000 in total. The running
      // total also limits entries that point at the same bytes, each of which would pass the range
      // test alone.
      if (total > file.size() / 2 || !p.has(at, size_t{e.count} * 2)) {
        error = "acronym postings outside the file";
        return std::nullopt;
      }
      for (size_t k = 0; k < e.count; ++k) a.documents.push_back(p.u16(at + 2 * k));
      if (!p.ok()) {
        error = "acronym postings outside the file";
        return std::nullopt;
      }
      m.acronyms.push_back(a);
    }
  }
  return info;
}
