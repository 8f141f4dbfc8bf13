/*
 * Checks the reading of master index files: the header and record fields, the layout check against
 * the file size, and the loaders for records, stop words and directories. Most tests build a sound
 * file with MasterFixture, change a few bytes or header fields, and compare the fault that comes
 * back. Parsing and layout checking are separate steps, so a header with impossible offsets still
 * parses and is refused only by the check that follows. The loaders tell a range outside the file
 * from a read that fails inside it.
 */
#include "src/mastfile.h"

#include "tests/src/masterfix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace qdi {
namespace {

// These forward to the fixture's writers under short names, so that the case tables below stay
// readable.
void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) { MasterFixture::Put16(f, at, v); }
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) { MasterFixture::Put32(f, at, v); }
void PutText(std::vector<uint8_t>& f, size_t at, const std::string& text, size_t max) {
  MasterFixture::PutText(f, at, text, max);
}

// A master index of two documents with 180-byte records, two functions,
// one type and a stop-word table.
std::vector<uint8_t> SmallMaster() {
  MasterFixture m;
  m.docs = {{"TM-1001", "rev B", "Valve Overhaul", "TM1001.DOC", 1, 1},
            {"TM-2002", "rev B", "Pump Maintenance", "TM2002.DOC", 1, 2}};
  // Given out of order on purpose of the table: the fixture sorts words of equal length itself.
  m.stopWords = {"THE", "AND"};
  m.documentsPerVolume = 10;
  auto f = m.bytes();
  // The contents end before 1000, and the fixed size gives the limit cases a round number to
  // cross. Records start at 300 and 480, functions at 660, types at 700 and stop words at 720.
  f.resize(1000, 0);
  return f;
}

TEST(MasterIndex, HeaderAndRecordsRoundTrip) {
  auto file = SmallMaster();
  MasterHeader h;
  ASSERT_TRUE(ParseMasterHeader(file, h));
  EXPECT_EQ(h.documentCount, 2);
  EXPECT_EQ(h.creationDate, "930415");
  EXPECT_EQ(h.versionText, "1.3");
  EXPECT_EQ(h.volumeLabel, "DEMOVOLUME01");
  EXPECT_EQ(h.recordsOffset, 300u);
  EXPECT_EQ(h.documentsPerVolume, 10);
  EXPECT_EQ(h.stopWordPairs, 2) << "lists of two and three letters";
  EXPECT_EQ(CheckMasterLayout(h, file.size()), LayoutFault::kNone);

  DocumentRecord record;
  // The second record starts at 300 + 180 = 480. The parser gets just its 180 bytes and takes the
  // field offsets from the header.
  ASSERT_TRUE(ParseDocumentRecord(std::span(file).subspan(480, 180), h, record));
  EXPECT_EQ(record.number, "TM-2002");
  EXPECT_EQ(record.column, "rev B");
  EXPECT_EQ(record.title, "Pump Maintenance");
  EXPECT_EQ(record.type, 1);
  EXPECT_EQ(record.function, 2);
  EXPECT_EQ(record.fileName, "TM2002.DOC");
  // The function table starts at 660 and its entries have 20 bytes, so the second one is at 680.
  EXPECT_EQ(TableEntryName(std::span(file).subspan(680, 20)), "Operation");
}

TEST(MasterIndex, ShortHeaderIsRefused) {
  auto file = SmallMaster();
  MasterHeader h;
  EXPECT_FALSE(ParseMasterHeader(std::span(file).first(kMasterHeaderSize - 1), h));
}

TEST(MasterIndex, FieldsWithoutTerminatorStopAtTheirField) {
  auto file = SmallMaster();
  // Fills the fields to their last byte, so no zero is left to end the text. The parser has to
  // stop at the field widths of 14, 14 and 120.
  std::memset(&file[14], 'V', 14);
  std::memset(&file[300 + 154], 'F', 14);
  std::memset(&file[300 + 30], 'T', 120);
  MasterHeader h;
  ASSERT_TRUE(ParseMasterHeader(file, h));
  EXPECT_EQ(h.volumeLabel, std::string(14, 'V'));
  DocumentRecord record;
  ASSERT_TRUE(ParseDocumentRecord(std::span(file).subspan(300, 180), h, record));
  EXPECT_EQ(record.fileName, std::string(14, 'F'));
  EXPECT_EQ(record.title, std::string(120, 'T'));
}

TEST(MasterIndex, VersionTexts) {
  struct Case {
    const char* text;
    int major, minor;
    // True for 1.2 and 1.01 but not for 0.9, so old is not simply everything below 1.3. A text
    // without a dot has minor 0, and one without digits reads as 0.0.
    bool old;
  };
  const Case cases[] = {{"1.2", 1, 2, true},   {"1.01", 1, 1, true}, {"1.3", 1, 3, false},
                        {"2.0", 2, 0, false},  {"0.9", 0, 9, false}, {"3", 3, 0, false},
                        {"", 0, 0, false},     {"x.y", 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Version v = ParseVersion(c.text);
    EXPECT_EQ(v.major, c.major);
    EXPECT_EQ(v.minor, c.minor);
    EXPECT_EQ(v.old(), c.old);
  }
}

TEST(MasterIndex, LayoutFaultsPointingOutsideTheFileOrTheLimits) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> mutate;
    LayoutFault fault;
  };
  // The values cross a limit of the 1000-byte file or of a record. Four records would end at 300 +
  // 720 = 1020, a file name at 170 would end at 184 in a record of 180, and four stop-word pairs
  // need 16 bytes where the table has 14. The offset 0xFFFFFFF0 plus 360 bytes of records wraps to
  // 344 in 32 bits, so the end has to be computed in a wider type.
  const Case cases[] = {
      {"too many documents", [](auto& f) { Put16(f, 0, kMaxDocuments + 1); }, LayoutFault::kTooManyDocuments},
      {"records past the end", [](auto& f) { Put16(f, 0, 4); }, LayoutFault::kRecordsOutside},
      {"records offset past the end", [](auto& f) { Put32(f, 86, 0xFFFFFFF0); }, LayoutFault::kRecordsOutside},
      {"record size zero", [](auto& f) { Put16(f, 90, 0); }, LayoutFault::kRecordTooLarge},
      {"record of 64 KB", [](auto& f) { Put16(f, 90, 3277); }, LayoutFault::kRecordTooLarge},
      {"title offset outside", [](auto& f) { Put16(f, 96, 180); }, LayoutFault::kRecordFieldOutside},
      {"file name crosses the end", [](auto& f) { Put16(f, 104, 170); }, LayoutFault::kRecordFieldOutside},
      {"function table past end", [](auto& f) { Put16(f, 114, 40); }, LayoutFault::kFunctionTableOutside},
      {"type entry size zero", [](auto& f) { Put16(f, 122, 0); }, LayoutFault::kTypeTableOutside},
      {"stop words larger than the file", [](auto& f) { Put16(f, 130, 400); }, LayoutFault::kStopWordsOutside},
      {"stop-word pairs beyond the table", [](auto& f) { Put16(f, 132, 4); }, LayoutFault::kStopWordsOutside},
      {"keyword directory past the end",
       [](auto& f) {
         Put16(f, 186, 1);
         // Forty entries of 16 bytes from offset 700 would end at 1340.
         Put16(f, 192, 40);
         Put32(f, 194, 700);
       },
       LayoutFault::kKeywordDirectoryOutside},
      {"acronym directory past the end",
       [](auto& f) {
         Put16(f, 214, 1);
         Put16(f, 222, 0xFFFF);
       },
       LayoutFault::kAcronymDirectoryOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh file for each case keeps one change from hiding the fault of the next.
    auto file = SmallMaster();
    c.mutate(file);
    MasterHeader h;
    // Parsing has to succeed for all of these files, since it reads the fields without judging
    // them.
    ASSERT_TRUE(ParseMasterHeader(file, h));
    EXPECT_EQ(CheckMasterLayout(h, file.size()), c.fault);
  }
}

TEST(MasterIndex, EmptyLibraryHasNoRecordsToCheck) {
  auto file = SmallMaster();
  Put16(file, 0, 0);
  // A record size of 0 is a fault when there are documents, as the case above shows. With none
  // there is nothing to measure, so the layout passes.
  Put16(file, 90, 0);
  MasterHeader h;
  ASSERT_TRUE(ParseMasterHeader(file, h));
  EXPECT_EQ(CheckMasterLayout(h, file.size()), LayoutFault::kNone);
}

// A file that claims more bytes than it gives, as a disc with a bad sector
// does.
class ShortReadFile final : public FileBytes {
public:
  explicit ShortReadFile(uint64_t size) : size_(size) {}
  uint64_t size() override { return size_; }
  // Fails whatever is asked. Because size() still gives a plausible length, a loader gets past its
  // range check and must report the failed read itself.
  bool read(uint64_t, std::span<uint8_t>) override { return false; }

private:
  uint64_t size_;
};

TEST(MasterIndex, DocumentRecordsAreReadOnlyInsideTheFile) {
  const auto file = SmallMaster();
  MasterHeader h;
  ASSERT_TRUE(ParseMasterHeader(file, h));
  MemoryFile bytes(file);
  std::vector<DocumentRecord> records;
  ASSERT_EQ(ReadDocumentRecords(bytes, h, 0, 2, records), ReadFault::kNone);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].title, "Pump Maintenance");
  EXPECT_EQ(records[1].fileName, "TM2002.DOC");

  struct Case {
    const char* name;
    // The index of the first record, counted from 0, and the number of records wanted.
    size_t first, count;
    ReadFault fault;
  };
  // The 1000-byte file holds records up to the fifth (300 + 5 x 180 > 1000).
  static constexpr Case kCases[] = {
      {"the second alone", 1, 1, ReadFault::kNone},
      {"past the end of the file", 3, 2, ReadFault::kOutside},
      {"far past the end", 16000, 1, ReadFault::kOutside},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadDocumentRecords(bytes, h, c.first, c.count, records), c.fault);
  }
  MasterHeader fieldOutside = h;
  // The type takes two bytes, so at 179 its second byte would lie outside the 180-byte record.
  fieldOutside.typeOffset = 179;
  EXPECT_EQ(ReadDocumentRecords(bytes, fieldOutside, 0, 1, records), ReadFault::kOutside);
  // The same request succeeds on the good file, so here the fault can only come from the read.
  ShortReadFile bad(file.size());
  EXPECT_EQ(ReadDocumentRecords(bad, h, 0, 1, records), ReadFault::kShort);
}

TEST(MasterIndex, StopWordTableKeepsItsListsInsideItself) {
  MasterFixture m;
  m.docs = {{"TM-1001", "rev B", "Valve Overhaul", "TM1001.DOC", 1, 1}};
  m.stopWords = {"AN", "OF"};
  const size_t at = m.stopWordsAt();
  struct Case {
    const char* name;
    // The table has 8 bytes. Two words of two letters from offset 4 end exactly at 8, and a third
    // would end at 10. With a count of 0 the offset is never followed, so even 0xFFFF is accepted.
    uint16_t count, list;  // of the words of length 2
    ReadFault fault;
  };
  static constexpr Case kCases[] = {
      {"two words after the pair", 2, 4, ReadFault::kNone},
      {"no words, any offset", 0, 0xFFFF, ReadFault::kNone},
      {"a list past the table", 3, 4, ReadFault::kOutside},
      {"a count the table cannot hold", 0xFFFF, 4, ReadFault::kOutside},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto file = m.bytes();
    Put16(file, 130, 8);  // the pair and two words of two letters
    Put16(file, at, c.count);
    // The offset counts from the start of the table and not from the start of the file.
    Put16(file, at + 2, c.list);
    PutText(file, at + 4, "ANOF", 4);
    MasterHeader h;
    ASSERT_TRUE(ParseMasterHeader(file, h));
    MemoryFile bytes(file);
    std::vector<uint8_t> table;
    ASSERT_EQ(LoadStopWords(bytes, h, table), c.fault);
    // After a fault the contents of the table are not looked at; only the returned value counts.
    if (c.fault != ReadFault::kNone) continue;
    ASSERT_EQ(table.size(), 8u);
    // The numbers keep their stored order, high byte first, and are put together by hand. The
    // directories below are different: their offsets are converted on loading.
    EXPECT_EQ(table[0] << 8 | table[1], c.count) << "the table is kept as stored";
    EXPECT_EQ(table[2] << 8 | table[3], c.list);
    EXPECT_EQ(std::string(table.begin() + 4, table.end()), "ANOF") << "the words stay as stored";
  }
  auto file = m.bytes();
  MasterHeader h;
  ASSERT_TRUE(ParseMasterHeader(file, h));
  h.stopWordPairs = 3;  // 12 bytes of pairs in a table of 12: the lists must still fit
  std::vector<uint8_t> table;
  MemoryFile bytes(file);
  EXPECT_EQ(LoadStopWords(bytes, h, table), ReadFault::kOutside);
  h.stopWordOffset = static_cast<uint32_t>(file.size() - 4);
  EXPECT_EQ(LoadStopWords(bytes, h, table), ReadFault::kOutside) << "the table runs past the end of the file";
}

TEST(MasterIndex, DirectoriesConvertTheirBlockOffsets) {
  std::vector<uint8_t> file(64, 0);
  // An entry has 16 bytes, 12 of them kept as stored and then a 32-bit offset with the high byte
  // first. The directory starts at 16, so the two offsets are at 28 and 44 in the file.
  Put32(file, 16 + 12, 0x01020304);
  Put32(file, 32 + 12, 0xA0B0C0D0);
  std::memcpy(&file[16], "TERM", 4);
  MemoryFile bytes(file);
  std::vector<uint8_t> directory;
  ASSERT_EQ(LoadDirectory(bytes, 16, 2, directory), ReadFault::kNone);
  ASSERT_EQ(directory.size(), 2 * kDirectoryEntrySize + 4);
  uint32_t offsets[2];
  // Copied out in the machine's own byte order, which is what shows that the loader converted
  // them. memcpy also avoids reading a 32-bit value through a byte pointer.
  std::memcpy(&offsets[0], &directory[12], 4);
  std::memcpy(&offsets[1], &directory[28], 4);
  EXPECT_EQ(offsets[0], 0x01020304u);
  EXPECT_EQ(offsets[1], 0xA0B0C0D0u);
  EXPECT_EQ(std::string(directory.begin(), directory.begin() + 4), "TERM") << "the first 12 bytes stay as stored";
  // Four entries from 16 would end at 80 in a file of 64 bytes.
  EXPECT_EQ(LoadDirectory(bytes, 16, 4, directory), ReadFault::kOutside);
  // The end is exactly 2 to the power of 32, which becomes 0 in 32 bits and would then look as if
  // it were inside the file.
  EXPECT_EQ(LoadDirectory(bytes, 0xFFFFFFF0, 1, directory), ReadFault::kOutside);
  EXPECT_EQ(LoadDirectory(bytes, 16, 0xFFFF, directory), ReadFault::kOutside);
  ShortReadFile bad(file.size());
  // The range is the one that loaded above, so the range check passes and the failed read gives
  // kShort and not kOutside.
  EXPECT_EQ(LoadDirectory(bad, 16, 2, directory), ReadFault::kShort);
}

}  // namespace
}  // namespace qdi
