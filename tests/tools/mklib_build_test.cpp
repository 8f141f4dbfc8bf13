/*
 * Builds whole libraries from a JSON manifest in a scratch directory, then reads the written files
 * back and compares them with what the manifest asked for. The fixture writes a generated
 * three-page CGM next to the library, ParseManifest resolves the manifest against that directory,
 * and BuildLibrary returns an empty string on success or a message on failure. The output is taken
 * apart with ReadMasterIndex, ReadDocumentFile, ScanPageFile and KeywordIndexReader, so the
 * writing and reading sides check each other. The remaining tests hand in altered manifests,
 * shortened files and hand-made bytes, and expect them to be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cgmwrite/cgmwrite.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/cgmscan.h"
#include "tools/mklib/docfile.h"
#include "tools/mklib/masterfile.h"
#include "tests/tools/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a missing output shows up
// as a failed read or comparison in the test that uses the bytes.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three pictures; the second holds a long polyline, so that the third starts
// more than 30720 bytes after it.
std::vector<uint8_t> SourcePages() {
  // Page 1 holds the word ESD itself and page 3 only its spelling, which lets the tests tell
  // postings of the term from positions of the spelling. Page 2 has no text at all. Both text
  // pages start with "heading", so the text that matters is element 1, counted from 0.
  cgmw::Writer w;
  w.beginMetafile("scanned");
  w.metafileVersion(1);
  w.fontList({"Times-Roman"});
  const char* texts[] = {"ESD precautions", "", "electrostatic discharge INTERCHANGEABLE parts"};
  for (int k = 0; k < 3; ++k) {
    w.beginPicture("p");
    w.vdcExtent({0, 0}, {6120, 7920});
    w.beginPictureBody();
    if (k == 1) {
      std::vector<cgmw::Point> pts;
      // The remainders keep each point inside the 6120 by 7920 extent. At two bytes per coordinate
      // 9000 points take 36000 bytes, enough to pass the 30720 the third picture's start depends
      // on.
      for (int32_t i = 0; i < 9000; ++i) pts.push_back({i % 6000, i % 7000});
      w.polyline(pts);
    } else {
      w.text({100, 100}, true, "heading");
      w.text({100, 200}, true, texts[k]);
    }
    w.endPicture();
  }
  w.endMetafile();
  return w.take();
}

// T-1 is typeset from its "content", while T-2 takes its pages from the "source" file. One
// document per volume puts them on different volumes. InconsistentManifestsAreRefused edits this
// text by searching for exact pieces of it, so a change of spacing, key order or value here must
// be repeated in its table.
constexpr const char* kManifest = R"({
  "volumeLabel": "TESTLIB", "date": "010226", "version": "1.5", "documentsPerVolume": 1, "termsPerBlock": 4,
  "functions": ["Operation", "Maintenance"], "types": ["Manual"],
  "stopWords": ["THE", "OF"],
  "acronyms": [{"acronym": "ESD", "spelling": "electrostatic discharge", "kind": "W"}],
  "documents": [
    {"number": "T-1", "numberColumn": "Rev A", "title": "Typeset manual", "function": "Maintenance",
     "type": "Manual", "file": "DOC1", "dates": ["010126", "020126"], "version": "2.0",
     "identity": ["ID one", "ID two"],
     "content": {"title": "Typeset manual", "preface": ["The preface of the manual."], "contents": true,
       "chapters": [
         {"label": "A1", "title": "Safety", "sections": [{"heading": "Static",
           "paragraphs": ["Avoid electrostatic discharge near the board."], "drawing": "gears"}]},
         {"label": "B2", "title": "Repair", "headerPage": true,
          "sections": [{"paragraphs": ["Replace the seal."], "code": ["torque 12"]}]}],
       "appendixes": [{"title": "Tables", "sections": [{"drawing": "table"}]}],
       "glossary": [{"term": "Seal", "definition": "A ring that keeps oil in."}], "index": true}},
    {"number": "T-2", "title": "Scanned pages", "function": "Operation", "type": "Manual", "file": "doc2",
     "source": "big.cgm", "chapters": [{"start": 1, "firstNumbered": 2}], "parts": {"index": [3, 3]}}
  ]})";

// A gtest ASSERT cannot be used in a function that returns a value. A parse error is therefore
// recorded with EXPECT, and the caller goes on with an empty manifest.
Manifest ParseOrFail(const std::string& json, const fs::path& base) {
  std::string error;
  std::optional<Manifest> m = ParseManifest(json, base.string(), error);
  EXPECT_TRUE(m) << error;
  return m.value_or(Manifest{});
}

// gtest makes a new fixture object for each test, so each one has its own directory and no library
// is carried over from another test. The directory is removed when the fixture is destroyed.
class LibraryBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bytes are kept as well as written, because a later test compares the copy in the library
    // with them. The temporary stream closes at the end of its statement, so the file is complete
    // before the test body starts.
    source_ = SourcePages();
    std::ofstream(dir_.path() / "big.cgm", std::ios::binary)
        .write(reinterpret_cast<const char*>(source_.data()), static_cast<std::streamsize>(source_.size()));
  }
  ScratchDir dir_{"build"};
  std::vector<uint8_t> source_;
};

}  // namespace

TEST_F(LibraryBuild, MasterIndexRoundTripsFieldByField) {
  const fs::path lib = dir_.path() / "lib";
  // The rest of the test depends on the built files, hence ASSERT: a failed build stops here and
  // prints BuildLibrary's message.
  ASSERT_EQ(BuildLibrary(ParseOrFail(kManifest, dir_.path()), lib.string(), {}), "");
  const std::vector<uint8_t> file = ReadAll(lib / "CDMASTER.QDI");
  std::string error;
  std::optional<MasterIndexInfo> info = ReadMasterIndex(file, error);
  ASSERT_TRUE(info) << error;
  const MasterIndexData& m = info->data;
  EXPECT_EQ(m.volumeLabel, "TESTLIB");
  EXPECT_EQ(m.date, "010226");
  EXPECT_EQ(m.version, "1.5");
  EXPECT_EQ(m.documentsPerVolume, 1);
  ASSERT_EQ(m.documents.size(), 2u);
  EXPECT_EQ(m.documents[0].number, "T-1");
  EXPECT_EQ(m.documents[0].numberColumn, "Rev A");
  EXPECT_EQ(m.documents[0].title, "Typeset manual");
  // Functions and types are stored as numbers counted from 1 in the manifest's lists:
  // "Maintenance" is the second function, so 2, and "Manual" the first type, so 1.
  EXPECT_EQ(m.documents[0].function, 2);
  EXPECT_EQ(m.documents[0].type, 1);
  // The manifest says "DOC1"; the stored name is in lower case with the extension added.
  EXPECT_EQ(m.documents[0].fileName, "doc1.doc");
  EXPECT_EQ(m.documents[1].function, 1);
  EXPECT_EQ(m.functions, (std::vector<std::string>{"Operation", "Maintenance"}));
  EXPECT_EQ(m.types, (std::vector<std::string>{"Manual"}));
  EXPECT_EQ(m.stopWords, (std::set<std::string>{"OF", "THE"}));

  KeywordIndexReader index(file, info->index);
  ASSERT_TRUE(info->hasIndex);
  std::optional<TermEntry> seal = index.lookup("SEAL");
  ASSERT_TRUE(seal);
  // Postings in the master index are document numbers counted from 1, so {1} means that SEAL
  // occurs in T-1 only.
  EXPECT_EQ(index.postings(*seal), (std::vector<uint16_t>{1}));
  std::optional<TermEntry> esd = index.lookup("ESD");
  ASSERT_TRUE(esd);
  EXPECT_TRUE(esd->acronym);
  EXPECT_EQ(index.postings(*esd), (std::vector<uint16_t>{2}));  // the word itself only in T-2
  // THE is a stop word and must have no entry, although "the" occurs in T-1's text.
  EXPECT_FALSE(index.lookup("THE"));
  EXPECT_TRUE(index.lookup("INTERCHANGEABLE"));

  ASSERT_TRUE(info->hasAcronyms);
  std::optional<AcronymEntry> acr = LookupAcronym(file, info->acronymDictionary, "ESD");
  ASSERT_TRUE(acr);
  EXPECT_EQ(acr->spelling, "electrostatic discharge");
  EXPECT_EQ(acr->kind, 'W');
  ASSERT_EQ(m.acronyms.size(), 1u);
  EXPECT_EQ(m.acronyms[0].documents, (std::vector<uint16_t>{1, 2}));  // where the spelling occurs
}

TEST_F(LibraryBuild, SecondVolumeDocumentKeepsItsPagesAndPictureIndex) {
  const fs::path lib = dir_.path() / "lib";
  ASSERT_EQ(BuildLibrary(ParseOrFail(kManifest, dir_.path()), lib.string(), {}), "");
  // With documentsPerVolume at 1 the first document goes to cd1 and the second to cd2.
  ASSERT_TRUE(fs::exists(lib / "cdrom/cd1/doc1.doc"));
  // Scanned pages are copied byte for byte, which keeps the picture offsets computed from the
  // source valid for the copy.
  EXPECT_EQ(ReadAll(lib / "cdrom/cd2/doc2.cgm"), source_);
  std::string error;
  std::optional<DocumentFileInfo> info = ReadDocumentFile(ReadAll(lib / "cdrom/cd2/doc2.doc"), error);
  ASSERT_TRUE(info) << error;
  const DocumentFileData& d = info->data;
  EXPECT_EQ(d.pageCount, 3);
  ASSERT_EQ(d.chapters.size(), 1u);
  EXPECT_EQ(d.chapters[0].startPage, 1);
  EXPECT_EQ(d.chapters[0].firstNumberedPage, 2);
  EXPECT_EQ(d.chapters[0].label, "");
  // A part that the manifest does not name has 0 as its first page. This works as a marker because
  // pages count from 1.
  EXPECT_EQ(d.parts[kIndexPart].first, 3);
  EXPECT_EQ(d.parts[kPreface].first, 0);

  std::optional<ScannedPages> scan = ScanPageFile(source_, error);
  ASSERT_TRUE(scan);
  // The index stores the distances between picture starts, and decoding must give back the
  // absolute offsets that a scan of the page file finds.
  EXPECT_EQ(DecodePictureIndex(d.pictureIndex), scan->positions);
  // These two checks belong together: only a distance above 30720 needs the escape word 0xF800, so
  // the first shows that the source really forces one, and the second that it was written.
  EXPECT_GT(scan->positions[2] - scan->positions[1], 30720u);
  EXPECT_NE(std::find(d.pictureIndex.begin(), d.pictureIndex.end(), 0xF800), d.pictureIndex.end());

  // The acronym's spelling on page 3, in the second text element.
  ASSERT_EQ(d.acronyms.size(), 1u);
  EXPECT_EQ(d.acronyms[0].pages, (std::vector<uint16_t>{3}));
  ASSERT_EQ(d.wordPositions.size(), 3u);
  // The outer vector has one element per page counted from 0, so [2] is page 3.
  ASSERT_EQ(d.wordPositions[2].size(), 1u);
  const WordPosition w = d.wordPositions[2][0];
  EXPECT_EQ(w.acronym, 0);
  EXPECT_EQ(w.element, 1);
  // first and count select characters within one text element. The spelling opens the element and
  // is 23 characters long: 13, a space and 9.
  EXPECT_EQ(scan->texts[2][w.element].substr(w.first, w.count), "electrostatic discharge");
  const std::vector<uint8_t> docFile = ReadAll(lib / "cdrom/cd2/doc2.doc");
  KeywordIndexReader index(docFile, info->index);
  std::optional<TermEntry> esd = index.lookup("ESD");
  ASSERT_TRUE(esd);
  // In a document file the postings are page numbers, unlike in the master index. The word ESD
  // stands on page 1; page 3, which has only the spelling, is not listed.
  EXPECT_EQ(index.postings(*esd), (std::vector<uint16_t>{1}));
}

TEST_F(LibraryBuild, TypesetDocumentHasItsPartsChaptersAndTexts) {
  const fs::path lib = dir_.path() / "lib";
  ASSERT_EQ(BuildLibrary(ParseOrFail(kManifest, dir_.path()), lib.string(), {}), "");
  const std::vector<uint8_t> docFile = ReadAll(lib / "cdrom/cd1/doc1.doc");
  std::string error;
  std::optional<DocumentFileInfo> info = ReadDocumentFile(docFile, error);
  ASSERT_TRUE(info) << error;
  const DocumentFileData& d = info->data;
  EXPECT_EQ(d.date1, "010126");
  EXPECT_EQ(d.date2, "020126");
  EXPECT_EQ(d.version, "2.0");
  EXPECT_EQ(d.identity1, "ID one");
  EXPECT_EQ(d.identity2, "ID two");
  ASSERT_EQ(d.chapters.size(), 2u);
  EXPECT_EQ(d.chapters[0].label, "A1");
  // Chapter A1 asks for no header page, so its numbering starts on its first page.
  EXPECT_EQ(d.chapters[0].startPage, d.chapters[0].firstNumberedPage);
  EXPECT_EQ(d.chapters[1].label, "B2");
  EXPECT_EQ(d.chapters[1].firstNumberedPage, d.chapters[1].startPage + 1);  // its header page comes first
  // The parts must follow one another without overlap in the order of this list. Starting from 1
  // also demands that the preface begins on page 2 or later, which leaves room for a page before
  // it.
  uint16_t previous = 1;
  for (PartKind p : {kPreface, kContents, kAppendix, kGlossary, kIndexPart}) {
    SCOPED_TRACE(static_cast<int>(p));
    EXPECT_GT(d.parts[p].first, previous);
    EXPECT_GE(d.parts[p].last, d.parts[p].first);
    previous = d.parts[p].last;
  }
  EXPECT_EQ(d.parts[kIndexPart].last, d.pageCount);

  std::optional<ScannedPages> scan = ScanPageFile(ReadAll(lib / "cdrom/cd1/doc1.cgm"), error);
  ASSERT_TRUE(scan) << error;
  EXPECT_EQ(DecodePictureIndex(d.pictureIndex), scan->positions);
  KeywordIndexReader index(docFile, info->index);
  std::optional<TermEntry> seal = index.lookup("SEAL");
  ASSERT_TRUE(seal);
  // Each page listed for the term must really show it. Searching for "eal" accepts both "Seal"
  // from the glossary and "seal" from the repair text, and page - 1 turns the page number into an
  // index.
  for (uint16_t page : index.postings(*seal)) {
    bool found = false;
    for (const std::string& t : scan->texts[page - 1u]) found = found || t.find("eal") != std::string::npos;
    EXPECT_TRUE(found) << "page " << page;
  }
  // The acronym is a term of the document although only its spelling occurs.
  std::optional<TermEntry> esd = index.lookup("ESD");
  ASSERT_TRUE(esd);
  EXPECT_TRUE(esd->acronym);
  // A count of 0 means the entry exists but has no pages: the document contains "electrostatic
  // discharge" but not the word ESD.
  EXPECT_EQ(esd->count, 0);
}

// Each case replaces one piece of the valid manifest, so a refusal can only come from that piece.
// The message must contain the given words, which ties the refusal to the intended check and not
// to some other one.
TEST_F(LibraryBuild, InconsistentManifestsAreRefused) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  constexpr Case kCases[] = {
      {"\"version\": \"1.5\"", "\"version\": \"0.9\"", "version"},
      {"\"date\": \"010226\"", "\"date\": \"1.2.26\"", "date"},
      {"\"function\": \"Operation\"", "\"function\": \"Flying\"", "unknown function"},
      {"\"file\": \"doc2\"", "\"file\": \"document2\"", "file must be"},
      {"\"file\": \"doc2\"", "\"file\": \"DOC1\", \"x\": 1", "unknown key"},
      {"\"number\": \"T-2\"", "\"number\": \"T-1\"", "used twice"},
      {"\"stopWords\": [\"THE\", \"OF\"]", "\"stopWords\": [\"the\"]", "stop word"},
      {"\"acronym\": \"ESD\"", "\"acronym\": \"E S\"", "acronym"},
      {"\"label\": \"B2\"", "\"label\": \"\"", "every chapter has a label"},
      {"\"drawing\": \"table\"", "\"drawing\": \"sketch\"", "drawing"},
      {"\"index\": [3, 3]", "\"index\": [3, 4]", "part range"},
      {"{\"start\": 1, \"firstNumbered\": 2}", "{\"start\": 2, \"firstNumbered\": 1}", "chapter"},
      {"\"source\": \"big.cgm\"", "\"source\": \"missing.cgm\"", "cannot read"},
      {"\"volumeLabel\": \"TESTLIB\"", "\"volumeLabel\": \"A-VERY-LONG-LABEL\"", "volume label"},
      {"\"termsPerBlock\": 4", "\"termsPerBlock\": -4", "number from 0 to 65535"},
      {"\"kind\": \"W\"", "\"kind\": \"w\"", "capital letter"},
      {"\"title\": \"Scanned pages\",", "", "missing \"title\""},
  };
  // A good library is built first, so that there is something a refused build could damage. Its
  // master file is compared after each case.
  const fs::path lib = dir_.path() / "lib";
  ASSERT_EQ(BuildLibrary(ParseOrFail(kManifest, dir_.path()), lib.string(), {}), "");
  const std::vector<uint8_t> before = ReadAll(lib / "CDMASTER.QDI");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.to);
    std::string json = kManifest;
    const size_t at = json.find(c.from);
    // Without this check a piece no longer found in the manifest would leave nothing to replace,
    // and the case would lose its meaning.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, std::string(c.from).size(), c.to);
    std::string error;
    std::optional<Manifest> m = ParseManifest(json, dir_.path().string(), error);
    // Some faults are found while parsing and others only while building, such as a source file
    // that does not exist. The later message replaces the earlier one; if both steps succeed the
    // error is empty and the search below fails the case.
    if (m) error = BuildLibrary(*m, lib.string(), {});
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The library that was there stays as it was, and nothing is left over.
    EXPECT_EQ(ReadAll(lib / "CDMASTER.QDI"), before);
    // This name is a sibling of the library directory, so anything left under it would stay behind
    // in the user's output folder.
    EXPECT_FALSE(fs::exists(lib.string() + ".tmp-mklib"));
  }
}

// An existing directory is replaced only if it holds a library. The stray text file makes this one
// something else, so the build must fail and leave the file alone.
TEST_F(LibraryBuild, DirectoryWithOtherFilesIsNotReplaced) {
  const fs::path target = dir_.path() / "notes";
  fs::create_directories(target);
  std::ofstream(target / "letter.txt") << "keep me";
  const std::string error = BuildLibrary(ParseOrFail(kManifest, dir_.path()), target.string(), {});
  EXPECT_NE(error.find("no library"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(target / "letter.txt"));
}

TEST_F(LibraryBuild, TruncatedFilesAreRefusedWithoutReadingPastTheirEnd) {
  const fs::path lib = dir_.path() / "lib";
  ASSERT_EQ(BuildLibrary(ParseOrFail(kManifest, dir_.path()), lib.string(), {}), "");
  const std::vector<uint8_t> master = ReadAll(lib / "CDMASTER.QDI");
  const std::vector<uint8_t> doc = ReadAll(lib / "cdrom/cd1/doc1.doc");
  std::string error;
  // Every strict prefix of the files ends inside some table, so each is
  // refused; under the sanitizers this also shows that no read strays.
  for (size_t n = 0; n < master.size(); ++n) {
    const std::vector<uint8_t> cut(master.begin(), master.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(ReadMasterIndex(cut, error)) << n;
  }
  // Every third length is tried for the document file, which keeps the number of reads down while
  // still cutting inside multi-byte fields.
  for (size_t n = 0; n < doc.size(); n += 3) {
    const std::vector<uint8_t> cut(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(n));
    // The word position table is read per page, as the viewer does, and a
    // page that cannot be read has none; everything before it must be whole.
    std::optional<DocumentFileInfo> info = ReadDocumentFile(cut, error);
    if (info) {
      // A shortened file may be accepted only if the cut lies at or after the start of the word
      // position table, which is the one table allowed to be incomplete.
      EXPECT_GE(n, info->wordPositionOffset) << n;
    }
  }
}

TEST(PageFileScan, ElementsRunningPastTheEndAreRefused) {
  // BEGIN PICTURE with a 4-byte name, then a long-form element whose
  // partition claims more bytes than there are.
  const std::vector<uint8_t> good = {0x00, 0x64, 0x03, 'a', 'b', 'c'};
  // The header 0x0064 reads as class 0, element 3, length 4: one length byte and "abc". The added
  // header 0x409F has 31 in its length bits, which announces the long form; the next word, 0x0040,
  // claims 64 bytes, but a single one follows.
  std::string error;
  std::optional<ScannedPages> scan = ScanPageFile(good, error);
  ASSERT_TRUE(scan) << error;
  EXPECT_EQ(scan->positions, (std::vector<uint32_t>{0}));
  std::vector<uint8_t> bad = good;
  bad.insert(bad.end(), {0x40, 0x9F, 0x00, 0x40, 0x00});
  EXPECT_FALSE(ScanPageFile(bad, error));
  EXPECT_NE(error.find("runs past the end"), std::string::npos);
  EXPECT_FALSE(ScanPageFile(std::vector<uint8_t>{0x00, 0x22}, error));  // no picture
}

TEST(DocumentFileRead, EveryPageCountAndWordTableEndsItsRead) {
  // The largest page count a header holds, each page without positions;
  // then a document whose pages all point at the same few entries, which
  // would list those bytes once per page.
  DocumentFileData full;
  full.pageCount = UINT16_MAX;
  full.hasWordPositions = true;
  full.wordPositions.resize(UINT16_MAX);
  DocumentFileData shared;
  shared.pageCount = 3000;
  shared.hasWordPositions = true;
  shared.wordPositions.resize(3000);
  // Only the first page has positions. After the table is altered below, 1000 of the 3000 pages
  // would refer to these ten, and a reader that followed them would list 10000.
  shared.wordPositions[0].assign(10, WordPosition{1, 2, 3, 4});
  std::string error;
  const std::optional<std::vector<uint8_t>> fullBytes = WriteDocumentFile(full, error);
  std::optional<std::vector<uint8_t>> sharedBytes = WriteDocumentFile(shared, error);
  ASSERT_TRUE(fullBytes && sharedBytes) << error;

  const std::optional<DocumentFileInfo> read = ReadDocumentFile(*fullBytes, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->data.wordPositions.size(), size_t{UINT16_MAX});

  // Point every third page back at the first page's entries: the offsets of
  // pages 1 to 3 repeat through the table.
  ASSERT_TRUE(ReadDocumentFile(*sharedBytes, error)) << error;
  // The unchanged file has just been read without error, so the refusal further down is due to the
  // altered offsets. The table holds four bytes per page, and page counts from 0 here: page 3 gets
  // the entry of page 0, page 4 that of page 1, and so on.
  const size_t table = ReadDocumentFile(*sharedBytes, error)->wordPositionOffset;
  std::vector<uint8_t>& bytes = *sharedBytes;
  for (size_t page = 3; page < 3000; ++page)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(table + 4 * (page % 3)), 4,
                bytes.begin() + static_cast<std::ptrdiff_t>(table + 4 * page));
  EXPECT_FALSE(ReadDocumentFile(bytes, error));
  // Offsets that turn back mean pages sharing the same bytes, and the reader must refuse them by
  // name instead of expanding them.
  EXPECT_NE(error.find("overlap"), std::string::npos) << error;
}
