/*
 * Loads a whole library file into memory, decodes it and prints its contents in the order of its
 * sections. Inspect chooses between the master index and the document listing by file name alone,
 * and both listings share PrintIndex for their keyword index. A file that cannot be decoded gives
 * a message on `err` and the result 1. Damage met later, while a keyword index is being walked, is
 * noted within the listing and leaves the result at 0.
 */
#include "tools/mklib/inspect.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/mklib/docfile.h"
#include "tools/mklib/masterfile.h"

namespace {

// The order has to follow the `parts` array of the document data, because InspectDocument pairs
// names and page ranges by position.
const char* const kPartNames[kPartCount] = {"preface", "contents", "appendix", "index", "glossary"};

void PrintDescriptor(std::ostream& out, const IndexDescriptor& d) {
  out << "  terms per block " << d.termsPerBlock << ", in last block " << d.termsInLastBlock
      << ", directory entries " << d.directoryEntries << "\n  directory at " << d.directoryOffset
      << ", block base " << d.blockBase << ", postings base " << d.postingsBase << "\n";
}

void PrintIndex(std::ostream& out, std::span<const uint8_t> file, const IndexDescriptor& d) {
  // The reader keeps only a view of `file`, so the bytes have to outlive it. The descriptor is
  // printed even when the directory proves damaged, which shows the values that led there.
  KeywordIndexReader index(file, d);
  PrintDescriptor(out, d);
  // ok() is tested again on each round because block() and postings() can clear it while the
  // listing is under way.
  for (size_t b = 0; index.ok() && b < index.directory().size(); ++b) {
    const DirectoryEntry& e = index.directory()[b];
    // The end entry's key is the control character 0x7F, which would not be visible in a listing.
    out << "  block " << b << " key \"" << (e.key == "\x7F" ? std::string("<end>") : e.key) << "\" offset "
        << e.offset << "\n";
    // The last directory entry only marks where the blocks end. Asking block() for it would clear
    // ok() and report a sound index as damaged.
    if (b + 1 == index.directory().size()) break;
    for (const TermEntry& t : index.block(b)) {
      out << "    " << t.term << (t.acronym ? " (acronym)" : "") << ":";
      for (uint16_t n : index.postings(t)) out << " " << n;
      out << "\n";
    }
  }
  if (!index.ok()) out << "  (index damaged)\n";
}

int InspectMaster(std::span<const uint8_t> file, std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<MasterIndexInfo> info = ReadMasterIndex(file, error);
  if (!info) {
    err << "mklib: " << error << "\n";
    return 1;
  }
  const MasterIndexData& m = info->data;
  out << "master index\n  documents " << m.documents.size() << ", date " << m.date << ", version " << m.version
      << ", volume label " << m.volumeLabel << "\n  documents per volume " << m.documentsPerVolume
      << "\n  records at " << info->recordsOffset << ", record size " << info->recordSize << "\n";
  for (size_t k = 0; k < m.documents.size(); ++k) {
    const DocumentRecord& r = m.documents[k];
    out << "  document " << k + 1 << ": " << r.number << " | " << r.numberColumn << " | " << r.title
        << " | type " << r.type << " function " << r.function << " | " << r.fileName << "\n";
  }
  out << "functions at " << info->functionOffset << ":\n";
  for (size_t k = 0; k < m.functions.size(); ++k) out << "  " << k + 1 << " " << m.functions[k] << "\n";
  out << "types at " << info->typeOffset << ":\n";
  for (size_t k = 0; k < m.types.size(); ++k) out << "  " << k + 1 << " " << m.types[k] << "\n";
  out << "stop words at " << info->stopWordOffset << ", " << info->stopWordSize << " bytes, "
      << info->stopWordPairs << " length pairs:";
  for (const std::string& w : m.stopWords) out << " " << w;
  out << "\nkeyword index" << (info->hasIndex ? "" : " (none)") << "\n";
  if (info->hasIndex) PrintIndex(out, file, info->index);
  out << "acronym dictionary" << (info->hasAcronyms ? "" : " (none)") << "\n";
  if (info->hasAcronyms) {
    const AcronymDictionary& a = info->acronymDictionary;
    out << "  entries per block " << a.entriesPerBlock << ", in last block " << a.entriesInLastBlock
        << ", directory entries " << a.directoryEntries << " at " << a.directoryOffset << ", A " << a.blockBase
        << ", B " << a.postingsBase << "\n";
    // Acronyms are numbered from 0, the way IndexDocument numbers them, while documents, functions
    // and types above are listed from 1.
    for (size_t k = 0; k < m.acronyms.size(); ++k) {
      const AcronymDef& d = m.acronyms[k];
      out << "  " << k << " " << d.kind << " " << d.acronym << " = " << d.spelling << ":";
      for (uint16_t n : d.documents) out << " " << n;
      out << "\n";
    }
  }
  return 0;
}

int InspectDocument(std::span<const uint8_t> file, std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<DocumentFileInfo> info = ReadDocumentFile(file, error);
  if (!info) {
    err << "mklib: " << error << "\n";
    return 1;
  }
  const DocumentFileData& d = info->data;
  out << "document file\n  pages " << d.pageCount << ", chapters " << d.chapters.size() << ", dates " << d.date1
      << " " << d.date2 << ", version " << d.version << ", file " << d.fileName << "\n  identity \""
      << d.identity1 << "\" \"" << d.identity2 << "\"\n";
  for (size_t p = 0; p < kPartCount; ++p) {
    out << "  " << kPartNames[p] << " " << d.parts[p].first << "-" << d.parts[p].last << "\n";
  }
  out << "chapters at " << info->chapterOffset << ":\n";
  for (const ChapterEntry& c : d.chapters) {
    out << "  start " << c.startPage << ", page 1 at " << c.firstNumberedPage << ", label \"" << c.label << "\"\n";
  }
  // The raw words are printed before they are decoded, so they can still be examined when the
  // decoding below yields nothing. A malformed picture index does not stop the rest of the
  // listing.
  out << "picture index at " << info->pictureIndexOffset << ", " << info->pictureIndexLength << " bytes:";
  for (uint16_t w : d.pictureIndex) out << " " << w;
  out << "\n  picture positions:";
  if (auto positions = DecodePictureIndex(d.pictureIndex)) {
    for (uint32_t p : *positions) out << " " << p;
  } else {
    out << " (malformed)";
  }
  out << "\nkeyword index" << (info->hasIndex ? "" : " (none)") << "\n";
  if (info->hasIndex) PrintIndex(out, file, info->index);
  out << "acronym table at " << info->acronymTable.offset << ", " << info->acronymTable.size << " bytes, B "
      << info->acronymTable.postingsBase << "\n";
  for (const DocAcronymEntry& a : d.acronyms) {
    out << "  acronym " << a.number << ":";
    for (uint16_t p : a.pages) out << " " << p;
    out << "\n";
  }
  out << "word positions" << (d.hasWordPositions ? "" : " (none)") << " at " << info->wordPositionOffset << "\n";
  for (size_t p = 0; p < d.wordPositions.size(); ++p) {
    // `first` and `count` are printed as start and length: 10+14 covers the characters at offsets
    // 10 to 23 of that text element. The page is the outer vector's position plus one.
    for (const WordPosition& w : d.wordPositions[p]) {
      out << "  page " << p + 1 << ": acronym " << w.acronym << ", element " << w.element << ", characters "
          << w.first << "+" << w.count << "\n";
    }
  }
  return 0;
}

}  // namespace

int Inspect(const std::string& path, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  // With an error code, is_directory returns false for a missing path instead of throwing, so the
  // failed open below reports it.
  std::error_code ec;
  fs::path file = path;
  if (fs::is_directory(file, ec)) file /= "CDMASTER.QDI";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "mklib: cannot read " << file.string() << "\n";
    return 1;
  }
  // The inner parentheses keep this from being parsed as a function declaration. `bytes` stays
  // alive through the call below, which passes it on as a span.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string name = file.filename().string();
  // Only a to z are folded, independent of the locale, so "cdmaster.qdi" is taken for the master
  // index as well. A master index under another name is read as a document file.
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name == "CDMASTER.QDI" ? InspectMaster(bytes, out, err) : InspectDocument(bytes, out, err);
}
