/*
 * Turns a manifest into a finished library on disk. BuildLibrary checks the manifest and the
 * target, lets Assemble produce the files, writes them out and has Replace swap directories.
 * Within Assemble each document gets its pages, then its checks, keyword index and document file,
 * while its terms and acronyms are gathered for the master index, which therefore comes last.
 * Failures travel upwards as a message, and an empty string means success.
 */
#include "tools/mklib/builder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "tools/mklib/cgmscan.h"
#include "tools/mklib/indexer.h"
#include "tools/mklib/masterfile.h"
#include "tools/mklib/pages.h"
#include "tools/mklib/words.h"

namespace fs = std::filesystem;

namespace {

// An empty file gives an empty vector, which differs from the nothing returned for a file that
// cannot be opened.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteWhole(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this one test covers the open as well as
  // the write.
  return static_cast<bool>(out);
}

// The width tables are read once, when the first typeset document needs
// them: a library of page files alone does not depend on the metric files.
std::optional<BuiltPages> PagesOf(const DocumentSpec& d, const BuildOptions& options,
                                  std::optional<TextMeasure>& measure, std::string& error) {
  // A document with content is typeset; one without it names an existing page file in d.source.
  if (d.content) {
    if (!measure) measure = TextMeasure::Load(options.afmDir, error);
    if (!measure) return std::nullopt;
    return TypesetDocument(d, *measure, error);
  }
  std::optional<std::vector<uint8_t>> file = ReadWhole(d.source);
  if (!file) {
    error = "document " + d.number + ": cannot read " + d.source;
    return std::nullopt;
  }
  std::optional<ScannedPages> scan = ScanPageFile(*file, error);
  if (!scan) {
    error = "document " + d.number + ": " + d.source + ": " + error;
    return std::nullopt;
  }
  // The scan finds only pictures and their texts, so chapters and parts come from the manifest.
  // Its results are offsets and copied strings, so they stay valid when the file bytes are moved.
  return BuiltPages{std::move(*file), scan->positions, scan->texts, d.chapters, d.parts};
}

// Positions count from 1 so that 0 can mean "not in the list": "Guide" in Manual, Bulletin, Guide
// gives 3. Of equal names the first counts.
uint16_t PositionOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t k = 0; k < names.size(); ++k) {
    if (names[k] == name) return static_cast<uint16_t>(k + 1);
  }
  return 0;
}

struct Output {
  fs::path relative;
  std::vector<uint8_t> bytes;
};

// Everything of the library in memory, so that no file is written before
// every document has been built and checked.
std::string Assemble(const Manifest& m, const BuildOptions& options, std::vector<Output>& outputs) {
  const std::set<std::string> stopWords(m.stopWords.begin(), m.stopWords.end());
  // Sorted once for the whole library. The numbers in each document's acronym table, the slots of
  // spellingDocs and the master dictionary all refer to this order, so they must use the same
  // vector.
  const std::vector<AcronymSpec> acronyms = SortedAcronyms(m.acronyms);
  MasterIndexData master;
  master.date = m.date;
  master.version = m.version;
  master.volumeLabel = m.volumeLabel;
  master.documentsPerVolume = m.documentsPerVolume;
  master.functions = m.functions;
  master.types = m.types;
  master.stopWords = stopWords;
  master.termsPerBlock = m.termsPerBlock;
  // For each term, the documents that contain it and whether it is an acronym. The map also merges
  // the terms of different documents and hands them on in sorted order.
  std::map<std::string, std::pair<std::vector<uint16_t>, bool>> global;
  std::vector<std::vector<uint16_t>> spellingDocs(acronyms.size());
  std::optional<TextMeasure> measure;

  for (size_t k = 0; k < m.documents.size(); ++k) {
    const DocumentSpec& d = m.documents[k];
    // Document numbers in the postings start at 1, while k starts at 0.
    const uint16_t docNumber = static_cast<uint16_t>(k + 1);
    std::string error;
    std::optional<BuiltPages> pages = PagesOf(d, options, measure, error);
    if (!pages) return error;
    // The viewer keeps page numbers in signed 16 bits and refuses longer documents.
    if (pages->positions.size() > 32767) return "document " + d.number + ": more than 32767 pages";
    // The limit checked above makes this narrowing exact.
    const uint16_t pageCount = static_cast<uint16_t>(pages->positions.size());
    error = CheckPages(d.number, pageCount, pages->chapters, pages->parts);
    if (!error.empty()) return error;

    DocumentIndex index;
    error = IndexDocument(pages->texts, stopWords, acronyms, index);
    if (!error.empty()) return "document " + d.number + ": " + error;
    std::optional<std::vector<uint16_t>> pictureIndex = EncodePictureIndex(pages->positions, error);
    if (!pictureIndex) return "document " + d.number + ": " + error;

    const std::string stem = LowerStem(d.file);
    // The flag after index.acronyms tells whether the library defines acronyms at all; it can be
    // true while this document's own list is empty.
    DocumentFileData doc{pageCount, d.date1, d.date2, d.version, stem + ".doc", d.identity1, d.identity2,
                         pages->parts, pages->chapters, *pictureIndex, index.terms, m.termsPerBlock,
                         index.acronyms, !acronyms.empty(), index.wordPositions};
    std::optional<std::vector<uint8_t>> docFile = WriteDocumentFile(doc, error);
    if (!docFile) return "document " + d.number + ": " + error;
    const fs::path dir = VolumeDirectory(k, m.documentsPerVolume);
    outputs.push_back({dir / (stem + ".doc"), std::move(*docFile)});
    // The positions and texts have been used by now, so the page bytes can be moved out instead of
    // copied. Both files share a stem and directory and differ only in the extension.
    outputs.push_back({dir / (stem + ".cgm"), std::move(pages->pageFile)});

    for (const IndexTerm& t : index.terms) {
      // The entry is created even when the term has no postings here, so such a term reaches the
      // master index without this document. Documents are visited in ascending order, so a term
      // found in documents 1 and 3 gets the list 1, 3 without sorting.
      auto& entry = global[t.term];
      if (!t.postings.empty()) entry.first.push_back(docNumber);
      entry.second = t.acronym;
    }
    for (const DocAcronymEntry& a : index.acronyms) spellingDocs[a.number].push_back(docNumber);
    // Only the bare file name goes into the master index; the volume directory is dropped. A type
    // or function missing from the manifest's lists would be stored as 0.
    master.documents.push_back({d.number, d.numberColumn, d.title, PositionOf(m.types, d.type),
                                PositionOf(m.functions, d.function), (dir / (stem + ".doc")).filename().string()});
  }
  for (auto& [term, entry] : global) master.terms.push_back({term, entry.first, entry.second});
  for (size_t a = 0; a < acronyms.size(); ++a) {
    master.acronyms.push_back({acronyms[a].acronym, acronyms[a].spelling, acronyms[a].kind, spellingDocs[a]});
  }
  std::string error;
  std::optional<std::vector<uint8_t>> masterFile = WriteMasterIndex(master, error);
  if (!masterFile) return error;
  outputs.push_back({"CDMASTER.QDI", std::move(*masterFile)});
  return {};
}

// Puts the finished directory in place of the target: the old library is
// moved aside first and removed only once the new one is in place.
std::string Replace(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  const fs::path old = target.string() + ".old-mklib";
  // A directory left by an interrupted run would make the rename below fail.
  fs::remove_all(old, ec);
  const bool hadTarget = fs::exists(target, ec);
  if (hadTarget) {
    // If this rename fails, nothing has moved yet and the old library is still in its place.
    fs::rename(target, old, ec);
    if (ec) return "cannot move the old library aside: " + ec.message();
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // A separate error code keeps the reason of the failed rename for the message while the old
    // library is moved back.
    std::error_code ignored;
    if (hadTarget) fs::rename(old, target, ignored);
    return "cannot rename the new library into place: " + ec.message();
  }
  // The new library is in place by now, so a failure to delete the old one is not reported as a
  // failed build.
  fs::remove_all(old, ec);
  return {};
}

}  // namespace

// Changes only the letters A to Z, whatever the locale; other bytes pass through unchanged.
std::string LowerStem(const std::string& stem) {
  std::string s = stem;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string VolumeDirectory(size_t k, uint16_t documentsPerVolume) {
  // Zero means that the library is not split into volumes, and leaving here also avoids a division
  // by zero.
  if (documentsPerVolume == 0) return {};
  // Volumes count from 1: with 12 documents per volume, k = 11 gives cd1 and k = 12 gives cd2.
  return "cdrom/cd" + std::to_string(k / documentsPerVolume + 1) + "/";
}

std::string BuildLibrary(const Manifest& m, const std::string& targetDir, const BuildOptions& options) {
  std::string problem = CheckManifest(m);
  if (!problem.empty()) return problem;
  const fs::path target = fs::path(targetDir).lexically_normal();
  std::error_code ec;
  // An absent target, an empty directory or one with a master index may be used. This is settled
  // before Assemble, so a refused target costs no build.
  if (fs::exists(target, ec)) {
    if (!fs::is_directory(target, ec)) return targetDir + " exists and is not a directory";
    if (!fs::is_empty(target, ec) && !fs::exists(target / "CDMASTER.QDI", ec)) {
      return targetDir + " holds files but no library; not replacing it";
    }
  }
  std::vector<Output> outputs;
  problem = Assemble(m, options, outputs);
  if (!problem.empty()) return problem;

  const fs::path temp = target.string() + ".tmp-mklib";
  // Clears what an interrupted run may have left, or stale files would be renamed into the new
  // library.
  fs::remove_all(temp, ec);
  // Outputs of one volume directory follow each other, so the directory is
  // made once per run of them rather than checked for every file.
  fs::path madeDir;
  for (const Output& o : outputs) {
    const fs::path path = temp / o.relative;
    // madeDir starts empty, so the first output creates its directory. The master index comes last
    // and may return to the top directory, where creating an existing directory is no error.
    if (path.parent_path() != madeDir) {
      madeDir = path.parent_path();
      fs::create_directories(madeDir, ec);
    }
    if (ec || !WriteWhole(path, o.bytes)) {
      fs::remove_all(temp, ec);
      return "cannot write " + path.string();
    }
  }
  problem = Replace(temp, target);
  // When the swap fails, the files just written are of no further use and are removed.
  if (!problem.empty()) fs::remove_all(temp, ec);
  return problem;
}
