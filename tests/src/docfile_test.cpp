/*
 * Checks how the bytes of a document file become a header, chapters, a picture index and word
 * positions, and which damaged values are refused. Three tests start from the bytes of
 * SmallDocument and then change a field or cut the data. ParseHeader only needs enough bytes;
 * CheckLayout then judges the values and answers with a text that is empty when all is well. The
 * Load functions read through a MemoryFile and answer with a ReadFault, so they must hold up even
 * against a header that was never checked. Path, name and range rules are tested on plain values.
 */
#include "src/docfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/src/masterfix.h"

namespace qdoc {
namespace {

// Builds a file of 600 bytes: a header of 424, the chapter table at 424 to 447 and the picture
// index at 450 to 527. Tests change single bytes at these offsets, so moving a field here means
// changing them too.
std::vector<uint8_t> SmallDocument() {
  std::vector<uint8_t> f(600, 0);
  MasterFixture::Put16(f, 0, 40);
  MasterFixture::Put16(f, 2, 2);
  MasterFixture::PutText(f, 4, "930415", 6);
  MasterFixture::PutText(f, 16, "2.1", 6);
  MasterFixture::PutText(f, 50, "Identity one", 30);
  MasterFixture::Put16(f, 270, 3);  // contents 3-4
  MasterFixture::Put16(f, 272, 4);
  MasterFixture::Put16(f, 320, 120);
  // The index length of 78 bytes makes 39 words; it is followed by the index offset 450 and the
  // chapter table offset 424.
  MasterFixture::Put32(f, 322, 78);
  MasterFixture::Put32(f, 326, 450);
  MasterFixture::Put32(f, 330, 424);
  // Two chapters: start 5 numbered from 6 "INTRO", start 20 numbered 20 "PARTS".
  MasterFixture::Put16(f, 424, 5);
  // A chapter entry takes 12 bytes: start page, first numbered page and a label of 8 characters.
  // The second one therefore begins at 436.
  MasterFixture::Put16(f, 426, 6);
  MasterFixture::PutText(f, 428, "INTRO   ", 8);
  MasterFixture::Put16(f, 436, 20);
  MasterFixture::Put16(f, 438, 20);
  MasterFixture::PutText(f, 440, "PARTS   ", 8);
  return f;
}

TEST(DocumentFile, HeaderAndChaptersRoundTrip) {
  auto file = SmallDocument();
  Header h;
  ASSERT_TRUE(ParseHeader(file, h));
  EXPECT_EQ(h.pageCount, 40);
  EXPECT_EQ(h.chapterCount, 2);
  EXPECT_EQ(h.date1, "930415");
  EXPECT_EQ(h.version, "2.1");
  EXPECT_EQ(h.identity1, "Identity one");
  EXPECT_EQ(h.parts[2], 3);
  EXPECT_EQ(h.firstPicture, 120);
  EXPECT_EQ(CheckLayout(h, file.size()), "");
  auto chapters = ParseChapters(std::span(file).subspan(424, 24), 2);
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[0].firstNumberedPage, 6);
  // ParseChapters drops the padding of the label, while LoadChapterEntries further down keeps all
  // 8 characters.
  EXPECT_EQ(chapters[1].label, "PARTS");

  // This clears the first letter of the first label only, yet the second chapter loses its label
  // as well: the first entry decides for the whole table.
  file[428] = 0;
  chapters = ParseChapters(std::span(file).subspan(424, 24), 2);
  EXPECT_EQ(chapters[1].label, "") << "chapters without labels are shown by number";
  // Twenty bytes hold one entry of 12 and 8 bytes of the next, and the incomplete one is left out.
  EXPECT_EQ(ParseChapters(std::span(file).subspan(424, 20), 2).size(), 1u) << "a cut table gives what is there";
}

TEST(DocumentFile, LayoutFaults) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    bool wide;
  };
  // Each row damages one field of a good file. With 200 chapters the table would need 2400 bytes,
  // an index of 4000 bytes from 450 passes the end at 600, and page 41 is one more than the 40
  // there are.
  const Case cases[] = {
      {"no pages", 0, 0, false},
      {"chapters past the end", 2, 200, false},
      {"picture index past the end", 322, 4000, true},
      {"odd picture index", 322, 77, true},
      {"part beyond the pages", 270, 41, false},
      {"part ending beyond the pages", 272, 41, false},
      // Page numbers are signed 16-bit in the viewer: 65535 would be -1.
      {"more pages than the viewer shows", 0, kMaxPages + 1, false},
      {"65535 pages", 0, 65535, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = SmallDocument();
    if (c.wide)
      MasterFixture::Put32(file, c.at, c.value);
    else
      MasterFixture::Put16(file, c.at, c.value);
    Header h;
    // Parsing still succeeds on these values; refusing them is left to CheckLayout.
    ASSERT_TRUE(ParseHeader(file, h));
    EXPECT_NE(CheckLayout(h, file.size()), "");
  }
  Header h;
  auto file = SmallDocument();
  // One byte less than the header's 424 is refused.
  EXPECT_FALSE(ParseHeader(std::span(file).first(423), h));
}

TEST(DocumentFile, VolumeDirectoriesAndExtensions) {
  // The second argument is compared with the third: 3 is below 4 and gives cd1, 4 is not and gives
  // cd2. A third argument of 0 gives the bare name. The flag chooses capitals for the directories.
  EXPECT_EQ(VolumePath("TM1.DOC", 3, 4, false), "cdrom\\cd1\\TM1.DOC");
  EXPECT_EQ(VolumePath("TM1.DOC", 4, 4, false), "cdrom\\cd2\\TM1.DOC");
  EXPECT_EQ(VolumePath("TM1.DOC", 1, 1, true), "CDROM\\CD2\\TM1.DOC");
  EXPECT_EQ(VolumePath("TM1.DOC", 9, 0, false), "TM1.DOC");
  // The dot in LIB.V1 belongs to a directory, so only the one in the last part counts as the start
  // of an extension.
  EXPECT_EQ(WithExtension("D:\\LIB.V1\\cdrom\\cd1\\TM1.XYZ", "cgm"), "D:\\LIB.V1\\cdrom\\cd1\\TM1.cgm");
  EXPECT_EQ(WithExtension("TM1", "DOC"), "TM1.DOC");
}

TEST(DocumentFile, OnlyNamesThatStayInTheLibraryAreTaken) {
  struct Case {
    const char* name;
    bool taken;
  };
  // Refused are names that climb with dots, start at a drive, root or host, have an empty part, or
  // hold a wildcard or control character. Windows drops trailing dots and spaces from a name, so
  // "... " is no ordinary file name either.
  static constexpr Case kCases[] = {
      {"TM1000.DOC", true},
      {"SUB\\TM1.DOC", true},
      {"", false},
      {"..\\SECRET.DOC", false},
      {"A\\..\\..\\X.DOC", false},
      {"..", false},
      {"... ", false},
      {"C:TM1.DOC", false},
      {"C:\\TM1.DOC", false},
      {"\\TM1.DOC", false},
      {"/TM1.DOC", false},
      {"\\\\HOST\\S\\TM1.DOC", false},
      {"A\\\\B.DOC", false},
      {"SUB\\", false},
      {"TM*.DOC", false},
      {"TM\x01.DOC", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameStaysInLibrary(c.name), c.taken);
  }
  // A 14-byte field without a terminator gives its 14 characters and no more.
  const uint8_t full[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '.', 'D', 'O', 'C', 'X', 'Y', 'Z'};
  // The array has a fifteenth byte, Z, which would show up in the result if the field were read
  // too far.
  EXPECT_EQ(FieldName(std::span(full).first(14)), "ABCDEFGH.DOCXY");
  const uint8_t shortName[14] = {'T', 'M', '.', 'D', 'O', 'C'};
  EXPECT_EQ(FieldName(shortName), "TM.DOC");
}

// An entry takes 8 bytes, so 88 to 104 holds two and 88 to 101 holds one with 5 bytes left over. A
// range that runs backwards or past the start of the next page counts as empty.
TEST(DocumentFile, WordPositionRangesOfAPage) {
  struct Case {
    const char* name;
    uint32_t start, end;
    bool hasNext;
    uint32_t next;
    uint32_t count;
  };
  // The table stands at offset 1000 of the file.
  static constexpr Case kCases[] = {
      {"two entries", 88, 104, true, 120, 2},
      {"last page", 88, 112, false, 0, 3},
      {"no entries", 88, 88, true, 96, 0},
      {"backwards", 104, 88, true, 120, 0},
      {"past the next page", 88, 130, true, 120, 0},
      {"ends at the table's offset", 88, 1000, false, 0, 0},
      {"part entry ignored", 88, 101, true, 120, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const WordPositionRange r = WordPositionRangeOf(c.start, c.end, c.hasNext ? &c.next : nullptr, 1000);
    EXPECT_EQ(r.count, c.count);
    // The start matters only when there are entries, so it is not compared for an empty range.
    EXPECT_TRUE(c.count == 0 || r.start == c.start);
  }
  // The offsets alone would allow 536870911 entries; the count is held to the maximum.
  EXPECT_EQ(WordPositionRangeOf(0, 0xFFFFFFF8u, nullptr, 1000).count, kMaxWordPositions);
  // Two entries of four big-endian words, where 1, 0 reads as 256, and one spare byte that starts
  // no entry.
  const uint8_t bytes[] = {0, 7, 0, 3, 0, 12, 0, 9, 1, 0, 0, 0, 0, 1, 0, 2, 0xFF};
  EXPECT_EQ(DecodeWordPositions(bytes), (std::vector<WordPosition>{{7, 3, 12, 9}, {256, 0, 1, 2}}));
}

TEST(DocumentFile, ChaptersAndPictureIndexAreReadOnlyInsideTheFile) {
  auto file = SmallDocument();
  // Fills the 39 index words with 1000, 1002 and so on up to 1076.
  for (size_t i = 0; i < 78; i += 2) MasterFixture::Put16(file, 450 + i, static_cast<uint32_t>(1000 + i));
  Header h;
  ASSERT_TRUE(ParseHeader(file, h));
  MemoryFile bytes(file);
  std::vector<ChapterEntry> chapters;
  ASSERT_EQ(LoadChapterEntries(bytes, h, chapters), ReadFault::kNone);
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[1].startPage, 20);
  EXPECT_EQ(std::string(chapters[0].label.data(), 8), "INTRO   ") << "labels stay as stored";
  std::vector<uint16_t> words;
  ASSERT_EQ(LoadPictureIndex(bytes, h, words), ReadFault::kNone);
  // The 39 words of the index follow the first picture's position from the header, which makes 40.
  ASSERT_EQ(words.size(), 40u);
  EXPECT_EQ(words[0], 120) << "the position of picture 1 comes first";
  EXPECT_EQ(words[39], 1076);

  struct Case {
    const char* name;
    uint16_t chapters;
    uint32_t chapterTable, indexLength, indexOffset;
    ReadFault chapterFault, indexFault;
  };
  // At the far end, two chapters of 12 bytes from 0xFFFFFFF8 would end at 16 if added in 32 bits,
  // which looks like a place inside the file. An index of 200 bytes from 450 would end at 650,
  // past 600.
  static constexpr Case kCases[] = {
      {"as written", 2, 424, 78, 450, ReadFault::kNone, ReadFault::kNone},
      {"chapters past the end", 20000, 424, 78, 450, ReadFault::kOutside, ReadFault::kNone},
      {"tables at the far end", 2, 0xFFFFFFF8, 0xFFFFFFFE, 0xFFFFFFF0, ReadFault::kOutside, ReadFault::kOutside},
      {"half a word", 2, 424, 77, 450, ReadFault::kNone, ReadFault::kOutside},
      {"index past the end", 2, 424, 200, 450, ReadFault::kNone, ReadFault::kOutside},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the copied header changes; the file's bytes stay the same for every row.
    Header damaged = h;
    damaged.chapterCount = c.chapters;
    damaged.chapterTableOffset = c.chapterTable;
    damaged.pictureIndexLength = c.indexLength;
    damaged.pictureIndexOffset = c.indexOffset;
    EXPECT_EQ(LoadChapterEntries(bytes, damaged, chapters), c.chapterFault);
    EXPECT_EQ(LoadPictureIndex(bytes, damaged, words), c.indexFault);
  }
}

TEST(DocumentFile, WordPositionsOfAPageStayInsideTheFile) {
  // Offsets of three pages and the end at 100; page 1 has two entries,
  // page 2 none, page 3 one.
  std::vector<uint8_t> file(100 + 16 + 24, 0);
  // Offsets count from the start of the table, so 16 is file offset 116, just behind the four
  // offsets. A page runs from its own offset to the next one: page 1 from 16 to 32, two entries,
  // and page 3 from 32 to 40, one.
  const uint32_t offsets[] = {16, 32, 32, 40};
  for (size_t p = 0; p < 4; ++p) MasterFixture::Put32(file, 100 + 4 * p, offsets[p]);
  // The entries begin with 7, 8 and 9, so the one on page 3 can be told by its 9.
  for (size_t e = 0; e < 3; ++e) MasterFixture::Put16(file, 116 + 8 * e, static_cast<uint32_t>(e + 7));
  MemoryFile bytes(file);

  struct Case {
    const char* name;
    uint32_t table;
    int page;
    ReadFault fault;
    size_t count;
  };
  static constexpr Case kCases[] = {
      {"first page", 100, 1, ReadFault::kNone, 2},
      {"page 0 reads as page 1", 100, 0, ReadFault::kNone, 2},
      {"page without entries", 100, 2, ReadFault::kNone, 0},
      {"last page", 100, 3, ReadFault::kNone, 1},
      {"beyond the last page", 100, 4, ReadFault::kOutside, 0},
      {"negative page", 100, -1, ReadFault::kOutside, 0},
      {"table beyond the file", 0xFFFFFFF0, 1, ReadFault::kOutside, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<WordPosition> positions;
    EXPECT_EQ(LoadWordPositions(bytes, c.table, c.page, 3, positions), c.fault);
    // A refused page leaves the vector empty.
    EXPECT_EQ(positions.size(), c.count);
  }
  std::vector<WordPosition> positions;
  ASSERT_EQ(LoadWordPositions(bytes, 100, 3, 3, positions), ReadFault::kNone);
  EXPECT_EQ(positions[0].acronym, 9);

  // Entries that the offsets place past the end of the file are refused
  // before anything is allocated for them.
  MasterFixture::Put32(file, 112, 0x7FFFFFF0);
  MemoryFile damaged(file);
  EXPECT_EQ(LoadWordPositions(damaged, 100, 3, 3, positions), ReadFault::kOutside);
}

}  // namespace
}  // namespace qdoc
