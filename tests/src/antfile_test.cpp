/*
 * Checks the annotation file byte by byte: a header, blocks of document records, an area of mark
 * arrays and an area of texts, with numbers in big-endian order. The first group adds, changes and
 * deletes marks through a fixture on an in-memory store, then compares raw bytes and header fields
 * with the expected layout. The second group covers loading: refusing foreign files, clearing an
 * interrupted change, keeping a damaged file and restoring the backup, and choosing names and
 * places. Array offsets count from the mark area and text offsets from the text area, so moving an
 * area leaves them valid.
 */
#include "src/antfile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/src/antfix.h"

namespace ant {
namespace {

// A range reaching past the end of the file gives false instead of reading beyond the vector.
bool AllBytes(const std::vector<uint8_t>& f, size_t from, size_t count, uint8_t value) {
  return from + count <= f.size() && std::all_of(f.begin() + static_cast<std::ptrdiff_t>(from),
                                                 f.begin() + static_cast<std::ptrdiff_t>(from + count),
                                                 [&](uint8_t b) { return b == value; });
}

TEST(AnnotationFile, NewFileIsTheHeaderAloneInBigEndian) {
  AntFixture fx;
  const std::vector<uint8_t>& f = fx.bytes();
  ASSERT_EQ(f.size(), kHeaderSize);
  const std::vector<uint8_t> start = {0x49, 0x49, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), f.begin()));
  EXPECT_EQ(Be16(f, 12), 8) << "free extent entries";
  EXPECT_EQ(Be32(f, 20), 1u) << "next mark serial";
  // With no documents, marks or texts, the three offsets all point just past the header, at 166.
  for (size_t at : {24, 28, 32}) EXPECT_EQ(Be32(f, at), 166u) << at;
  EXPECT_EQ(Be16(f, 36), 0) << "annotations are not put on the menu by default";
  EXPECT_EQ(Be16(f, 38), 1) << "bookmarks are";
  EXPECT_EQ(Be16(f, 40), 104) << "both kinds shown";
  EXPECT_TRUE(AllBytes(f, 42, 58, 0));
  // Eight entries of 8 bytes each; an empty one is all 0xFF rather than zero.
  EXPECT_TRUE(AllBytes(f, 100, 64, 0xFF)) << "every free extent empty";
  // The marker fills the header's last two bytes, 164 and 165. Loading treats a file without it as
  // damaged.
  EXPECT_EQ(Be16(f, 164), 0xB00B);
  EXPECT_FALSE(fx.store.exists(AntFixture::kBackup)) << "a new file needs no backup";
}

TEST(AnnotationFile, EitherSignatureIsAcceptedAndTheBackupIsACopyOfTheFileAsLoaded) {
  AntFixture fx;
  fx.bookmark(3, 7, 40);
  fx.bytes()[0] = fx.bytes()[1] = 'M';
  // Copied after the signature was changed, so the backup has to keep the changed signature too.
  const std::vector<uint8_t> loaded = fx.bytes();
  LoadResult r = fx.load();
  EXPECT_EQ(r.state, LoadState::kOpened) << r.message;
  EXPECT_EQ(fx.store.files[AntFixture::kBackup], loaded);
  ASSERT_EQ(fx.marks(3).size(), 1u);
}

TEST(AnnotationFile, TheEleventhDocumentInsertsABlockBeforeTheMarkArea) {
  AntFixture fx;
  // Ten documents fill the first block of records, so the next one needs a new block.
  for (uint16_t doc = 1; doc <= 10; ++doc) fx.bookmark(doc, 1, 12);
  const std::vector<uint8_t> before = fx.bytes();
  const Header h0 = fx.header();
  ASSERT_EQ(h0.blocks, 1);
  fx.bookmark(11, 2, 24);

  const std::vector<uint8_t>& f = fx.bytes();
  const Header h = fx.header();
  EXPECT_EQ(h.blocks, 2);
  EXPECT_EQ(h.docsInUse, 11);
  // One block is 10 records of 100 bytes.
  EXPECT_EQ(h.markStart, h0.markStart + 1000);
  // The new document also takes the first mark array after all others.
  EXPECT_EQ(h.textStart, h0.textStart + 1000 + 576);
  // Records are indexed from 0, so 10 is the eleventh.
  const DocRecord d = fx.doc(10);
  EXPECT_EQ(d.document, 11);
  EXPECT_EQ(FieldText(d.identity1), "ID1-11");
  // The new block begins where the mark area used to. Its first 100 bytes hold document 11, and
  // the other nine records, 900 bytes, are fill.
  EXPECT_TRUE(AllBytes(f, h0.markStart + kDocSize, 900, kDocFill)) << "the unused slots of the new block";
  EXPECT_TRUE(
      std::equal(before.begin() + h0.markStart, before.begin() + h0.textStart, f.begin() + h.markStart))
      << "the mark area moved up unchanged";
  // The new array goes behind the ten existing ones of 16 slots at 36 bytes, at offset 10 x 576 =
  // 5760. The offset counts from the mark area, so the inserted block does not change it.
  EXPECT_EQ(d.arrayOffset, h0.textStart - h0.markStart);
  EXPECT_TRUE(AllBytes(f, h.markStart + d.arrayOffset + kMarkSize, 15 * kMarkSize, kMarkFill));
  EXPECT_EQ(fx.marks(1).size(), 1u);
  EXPECT_EQ(fx.marks(11).at(0).page, 2);
}

TEST(AnnotationFile, TheSeventeenthMarkGrowsItsArrayAndMovesTheArraysBehindIt) {
  AntFixture fx;
  // Sixteen marks fill the first array of 16 slots exactly. Document 2 then gets its array
  // directly behind it.
  for (uint16_t i = 0; i < 16; ++i) fx.bookmark(1, 1, static_cast<uint16_t>(12 * (i + 1)));
  fx.annotation(2, 5, 12, "wiring harness");
  const Header h0 = fx.header();
  const uint32_t second = fx.doc(1).arrayOffset;
  ASSERT_EQ(second, 16 * kMarkSize);
  fx.bookmark(1, 2, 12);

  const std::vector<uint8_t>& f = fx.bytes();
  const Header h = fx.header();
  EXPECT_EQ(h.markStart, h0.markStart);
  EXPECT_EQ(h.textStart, h0.textStart + 576);
  EXPECT_EQ(fx.doc(0).slots, 32);
  EXPECT_EQ(fx.doc(0).inUse, 17);
  // Growing adds 16 slots of 36 bytes in front of document 2's array, which moves from 576 to
  // 1152. Its record has to follow, or its marks would be read from the fill.
  EXPECT_EQ(fx.doc(1).arrayOffset, second + 576);
  EXPECT_EQ(Be16(f, h.markStart + 16 * kMarkSize), 2) << "the new record starts the inserted slots";
  EXPECT_TRUE(AllBytes(f, h.markStart + 17 * kMarkSize, 15 * kMarkSize, kMarkFill));
  // The text area moved as well; the text is still found because its offset counts from that
  // area's start.
  EXPECT_EQ(fx.text(fx.marks(2).at(0)), "wiring harness");
}

TEST(AnnotationFile, LengtheningAppendsAndShorteningFreesTheTail) {
  AntFixture fx;
  fx.annotation(1, 1, 12, "abcdef");
  fx.annotation(1, 1, 24, "ghijkl");
  const uint32_t first = fx.marks(1)[0].textOffset;
  const uint32_t textStart = fx.header().textStart;

  // An even text cut to an odd length frees only the bytes after its
  // padding byte, never the start of the text behind it.
  ASSERT_EQ(ChangeText(fx.ctx, 1, 1, 12, "abc"), 0) << fx.ctx.why;
  EXPECT_EQ(fx.marks(1)[0].textOffset, first);
  Extent e = fx.header().extents[0];
  // Extents hold offsets from the start of the file, while marks hold them from the text area,
  // hence the added textStart. "abc" keeps 4 bytes with its padding, so of the old 6 bytes the
  // last 2 are free.
  EXPECT_EQ(e.offset, textStart + first + 4);
  EXPECT_EQ(e.length, 2u);

  const size_t end = fx.bytes().size();
  ASSERT_EQ(ChangeText(fx.ctx, 1, 1, 12, "a longer text"), 0) << fx.ctx.why;
  // The longer text does not fit in its old place and goes to the end of the file. Its 13 bytes
  // take 14 with the padding.
  EXPECT_EQ(fx.marks(1)[0].textOffset, end - textStart);
  EXPECT_EQ(fx.bytes().size(), end + 14) << "odd lengths are padded";
  // The 4 bytes given up get an entry of their own and are not joined with the 2 free bytes right
  // behind them.
  e = fx.header().extents[1];
  EXPECT_EQ(e.offset, textStart + first);
  EXPECT_EQ(e.length, 4u);

  // Closes the holes and rewrites the text offsets. Both texts must read the same as before
  // although they have moved.
  ASSERT_EQ(CompactTexts(fx.ctx), 0) << fx.ctx.why;
  EXPECT_EQ(fx.text(fx.marks(1)[0]), "a longer text");
  EXPECT_EQ(fx.text(fx.marks(1)[1]), "ghijkl");
  EXPECT_TRUE(CheckFile(*fx.store.open(AntFixture::kPath)).faults.empty());
}

TEST(AnnotationFile, TheEighthFreeExtentCompactsTheTextArea) {
  AntFixture fx;
  // Texts of 10 to 18 bytes, each of a different letter, so a text read from the wrong place is
  // noticed.
  for (uint16_t i = 0; i < 9; ++i)
    fx.annotation(1, 1, static_cast<uint16_t>(12 * (i + 1)), std::string(10 + i, char('a' + i)));
  // Forty bytes never fit in the old places, so each change appends its text and frees one extent.
  // Seven changes leave one of the eight entries empty.
  for (uint16_t i = 0; i < 7; ++i)
    ASSERT_EQ(ChangeText(fx.ctx, 1, 1, static_cast<uint16_t>(12 * (i + 1)), std::string(40, char('A' + i))),
              0);
  ASSERT_EQ(fx.freeExtents(), 7u);
  uint64_t freed = 0;
  const Header h7 = fx.header();
  // The padded lengths 10, 12, 12, 14, 14, 16 and 16 add up to 94; with the eighth text's 18 the
  // total is 112.
  for (const Extent& x : h7.extents)
    if (!x.empty()) freed += x.length;
  freed += 18;  // the eighth text, 17 bytes padded

  // The same change stopped before the file is cut shows what compaction
  // left behind the moved texts.
  MemoryStore stopped = fx.store;
  AntContext stoppedCtx = fx.ctx;
  // The copied context still points at the fixture's store and must be turned to the copy, or the
  // stopped change would write to the original.
  stoppedCtx.store = &stopped;
  {
    // A trial run on a third copy counts the store's steps, so the stopping point follows the code
    // when the number of writes changes.
    MemoryStore counting = fx.store;
    AntContext c = fx.ctx;
    c.store = &counting;
    ASSERT_EQ(ChangeText(c, 1, 1, 96, std::string(40, 'H')), 0);
    stopped.failAfter = counting.steps - 2;  // the cut and the final header
  }
  // Size before the cut: the new text of 40 bytes is already appended while the holes still take
  // up room.
  const size_t size = fx.bytes().size() + 40;
  ASSERT_NE(ChangeText(stoppedCtx, 1, 1, 96, std::string(40, 'H')), 0);
  // Moving the texts together leaves the freed bytes at the end of the file. They are overwritten
  // before the cut, so no old text stays there.
  EXPECT_TRUE(AllBytes(stopped.files[AntFixture::kPath], size - freed, freed, kCompactFill));

  ASSERT_EQ(ChangeText(fx.ctx, 1, 1, 96, std::string(40, 'H')), 0) << fx.ctx.why;
  const Header h = fx.header();
  EXPECT_TRUE(std::all_of(h.extents.begin(), h.extents.end(), [](const Extent& x) { return x.empty(); }));
  EXPECT_EQ(fx.bytes().size(), size - freed);
  const std::vector<MarkRecord> marks = fx.marks(1);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The ninth text was never changed. It keeps its 18 letters and shows that compaction also
    // moves texts that no change had touched.
    EXPECT_EQ(fx.text(marks[i]), i < 8 ? std::string(40, char('A' + i)) : std::string(18, 'i'));
  }
  EXPECT_TRUE(CheckFile(*fx.store.open(AntFixture::kPath)).faults.empty());
}

TEST(AnnotationFile, DeletingTheLastRecordFillsItAndAnEarlierOneMovesTheRestDown) {
  AntFixture fx;
  for (uint16_t i = 1; i <= 4; ++i) fx.bookmark(1, i, 12, "mark " + std::to_string(i));
  // Document 1 is alone in the file, so its array begins right at the mark area.
  const size_t array = fx.header().markStart;
  const std::vector<uint8_t> before = fx.bytes();

  ASSERT_EQ(DeleteMark(fx.ctx, 1, 4, 12), 0) << fx.ctx.why;
  EXPECT_TRUE(AllBytes(fx.bytes(), array + 3 * kMarkSize, kMarkSize, kMarkFill));
  EXPECT_TRUE(
      std::equal(before.begin() + array, before.begin() + array + 3 * kMarkSize, fx.bytes().begin() + array));

  ASSERT_EQ(DeleteMark(fx.ctx, 1, 1, 12), 0) << fx.ctx.why;
  // Records 2 and 3 move to the first two slots. Together with the slot emptied before, that
  // leaves slots 2 and 3 as fill and no gap among the marks.
  EXPECT_TRUE(std::equal(before.begin() + array + kMarkSize, before.begin() + array + 3 * kMarkSize,
                         fx.bytes().begin() + array));
  EXPECT_TRUE(AllBytes(fx.bytes(), array + 2 * kMarkSize, 2 * kMarkSize, kMarkFill));
  EXPECT_EQ(fx.doc(0).inUse, 2);
  EXPECT_EQ(fx.doc(0).bookmarks, 2);
}

TEST(AnnotationFile, BookmarkBitsCountBookmarksOnly) {
  AntFixture fx;
  fx.bookmark(1, 1, 12);
  fx.annotation(2, 1, 12, "only a note");
  fx.bookmark(10, 1, 12);
  std::vector<uint8_t> bits;
  ASSERT_EQ(DocumentsWithBookmarks(fx.ctx, 17, bits), 0);
  // Document 1 is the top bit of the first byte. Document 10 is bit 9 counted from there: second
  // byte, 0x80 >> 1 = 0x40. Document 2 has only an annotation, so its bit stays clear. The result
  // has an even number of bytes, 4 for 17 documents and 2 for 8.
  EXPECT_EQ(bits, (std::vector<uint8_t>{0x80, 0x40, 0, 0}));
  ASSERT_EQ(DocumentsWithBookmarks(fx.ctx, 8, bits), 0);
  EXPECT_EQ(bits, (std::vector<uint8_t>{0x80, 0})) << "a document past the library's count is left out";
}

// Loading keeps every mark: files it cannot use are left untouched, a
// file whose change was interrupted is checked, and a damaged file never
// replaces the backup.
TEST(AnnotationLoad, FilesThatCannotBeUsedAreLeftUntouched) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"a text file", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}},
      {"a long file of another kind", std::vector<uint8_t>(400, 'x')},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore store;
    store.files[AntFixture::kPath] = c.bytes;
    AntContext ctx;
    LoadResult r = LoadAnt(store, AntFixture::kPath, ctx);
    EXPECT_EQ(r.state, LoadState::kRefused);
    EXPECT_NE(r.message.find(AntFixture::kPath), std::string::npos) << r.message;
    EXPECT_FALSE(ctx.usable);
    EXPECT_EQ(store.files[AntFixture::kPath], c.bytes);
    // The store still holds one file, so no backup was made of something that is not an annotation
    // file.
    EXPECT_EQ(store.files.size(), 1u);
    // A context left unusable by loading must turn changes down, or the foreign file would be
    // written to.
    EXPECT_NE(AddMark(ctx, NewMark{1, "", "", true, 1, 12, "x", false, {}}), 0);
  }
}

TEST(AnnotationLoad, AnInterruptedRecordChangeIsCheckedAndCleared) {
  AntFixture fx;
  fx.bookmark(1, 1, 12);
  fx.bytes()[2] = 1;  // the flag as written alone: 01 00
  fx.bytes()[3] = 0;
  LoadResult r = fx.load();
  EXPECT_EQ(r.state, LoadState::kOpened);
  EXPECT_TRUE(r.repaired);
  EXPECT_EQ(Be16(fx.bytes(), 2), 0);
  // The backup is compared with the file after clearing, so it must not carry the flag of the
  // interrupted change.
  EXPECT_EQ(fx.store.files[AntFixture::kBackup], fx.bytes());
}

TEST(AnnotationLoad, ADamagedFileIsKeptAndTheBackupOffered) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
  };
  // Value 1 in byte 2 is checked and cleared by loading, but value 2, an interrupted move, counts
  // as damage even when the rest is intact. The other cases break a marker, an offset or the
  // length. Setting byte 32 to 0x7F puts the text area beyond 2,000,000,000. Cutting 10 bytes
  // removes the whole text, 9 bytes and its padding.
  const Case cases[] = {
      {"interrupted move", [](std::vector<uint8_t>& f) { f[2] = 2, f[3] = 0; }},
      {"no end marker", [](std::vector<uint8_t>& f) { f[164] = 0; }},
      {"text area past the end", [](std::vector<uint8_t>& f) { f[32] = 0x7F; }},
      {"mark array outside its area", [](std::vector<uint8_t>& f) { f[kHeaderSize + 36] = 0x10; }},
      {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() - 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AntFixture fx;
    fx.annotation(1, 1, 12, "kept text");
    ASSERT_EQ(fx.load().state, LoadState::kOpened);  // makes the backup
    const std::vector<uint8_t> good = fx.bytes();
    c.damage(fx.bytes());
    const std::vector<uint8_t> damaged = fx.bytes();

    LoadResult r = fx.load();
    ASSERT_EQ(r.state, LoadState::kDamaged);
    EXPECT_TRUE(r.backupOffered);
    EXPECT_FALSE(fx.ctx.usable);
    EXPECT_EQ(fx.store.files[AntFixture::kBackup], good) << "the damaged file never replaces the backup";
    // The first load must not clear the flag or mend anything; otherwise the second would open the
    // file and copy it over the good backup.
    ASSERT_EQ(fx.load().state, LoadState::kDamaged) << "a second load still finds it damaged";
    EXPECT_EQ(fx.store.files[AntFixture::kBackup], good);

    std::string keptAs;
    // The damaged file is kept under the extension DMG before the backup takes its place. The
    // context can be used afterwards without another load.
    ASSERT_EQ(RestoreBackup(fx.ctx, keptAs, r), 0) << fx.ctx.why;
    EXPECT_EQ(keptAs, "/viewer/LIBRARY.DMG");
    EXPECT_EQ(fx.store.files[keptAs], damaged);
    EXPECT_EQ(fx.bytes(), good);
    EXPECT_EQ(fx.text(fx.marks(1).at(0)), "kept text");
  }
}

TEST(AnnotationLoad, NamesAndPlaces) {
  EXPECT_EQ(WithExtension("C:\\Users\\j.doe\\BRISEL\\LIB.ANT", "BAK"), "C:\\Users\\j.doe\\BRISEL\\LIB.BAK");
  // The name is cut at its first dot, so VOL.1.ANT becomes VOL.DMG, while dots in the directories
  // are left alone.
  EXPECT_EQ(WithExtension("/opt/v1.2/VOL.1.ANT", "DMG"), "/opt/v1.2/VOL.DMG");
  EXPECT_EQ(AntFileName("C:\\BRISEL\\", "DEMO"), "C:\\BRISEL\\DEMO.ANT");
  // Dots in a label are kept when the file name is built. Only the extension is added.
  EXPECT_EQ(AntFileName("C:\\BRISEL\\", "VOL 1.2"), "C:\\BRISEL\\VOL 1.2.ANT");
  EXPECT_EQ(AntFileName("C:\\BRISEL\\", "..\\..\\X"), "C:\\BRISEL\\.._.._X.ANT") << "a label cannot leave the folder";
  // Characters that a file name cannot hold become one underscore each, including the colon, the
  // slash and the tab: two before the a and seven after it.
  EXPECT_EQ(AntFileName("/u/", "D:/a*?\"<>|\t"), "/u/D__a_______.ANT");

  MemoryStore store;
  store.readOnlyDirs = {"/prog/"};
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* viewerDir;
    Place place;
  };
  // The user's own file wins over one beside the viewer. A directory that cannot be written sends
  // the file to the user's folder, and seedFrom then names the protected file to copy from, or
  // stays empty if there is none.
  const Case cases[] = {
      {"writable viewer directory", {}, "/home/", {"/home/LIB.ANT", ""}},
      {"the user's file first", {"/user/LIB.ANT", "/home/LIB.ANT"}, "/home/", {"/user/LIB.ANT", ""}},
      {"protected viewer directory", {}, "/prog/", {"/user/LIB.ANT", ""}},
      {"a file copied into a protected directory",
       {"/prog/LIB.ANT"},
       "/prog/",
       {"/user/LIB.ANT", "/prog/LIB.ANT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by the cases and keeps its read-only directories, so only the files are
    // reset.
    store.files.clear();
    for (const std::string& f : c.files) store.files[f] = {};
    const Place p = ChoosePlace(store, "/user/", c.viewerDir, "LIB");
    EXPECT_EQ(p.path, c.place.path);
    EXPECT_EQ(p.seedFrom, c.place.seedFrom);
  }

  // A file taken over from the protected directory keeps its marks there.
  AntFixture fx;
  fx.bookmark(2, 3, 36);
  MemoryStore other;
  other.files["/prog/LIB.ANT"] = fx.bytes();
  AntContext ctx;
  // The file does not exist at the user's path yet. The last argument names the one that loading
  // copies there first.
  EXPECT_EQ(LoadAnt(other, "/user/LIB.ANT", ctx, "/prog/LIB.ANT").state, LoadState::kOpened);
  EXPECT_EQ(other.files["/user/LIB.ANT"], fx.bytes());
}

}  // namespace
}  // namespace ant
