// The interpreter's public interface on Win32: opening page files with and
// without their document file, the picture index encoding, the page size of
// the scan pass, and the caller's page picture cache.
#include "cgmint/cgmapi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmscan.h"
#include "pagepict/pagepict.h"
#include "tests/cgmint/opened.h"
#include "tools/cgmwrite/cgmwrite.h"
#include "tools/mklib/docfile.h"

namespace {

using namespace cgmapitest;

// A page file of `count` pictures, each a line over a square extent; the
// last one cut off before END PICTURE when `truncateLast`.
PageFile MakePageFile(int count, bool truncateLast = false) {
  cgmw::Writer w;
  PageFile f;
  w.beginMetafile("API BOOK");
  for (int i = 1; i <= count; ++i) {
    // The offset is taken before BEGIN PICTURE is written, so positions[i - 1] is where picture i
    // starts and can be compared with what the index yields.
    f.positions.push_back(static_cast<uint32_t>(w.size()));
    w.beginPicture("P" + std::to_string(i));
    w.vdcExtent({0, 0}, {kSide, kSide});
    w.beginPictureBody();
    w.polyline({{10, 10 + i}, {150, 10 + i}});
    // The cut-off picture's position is already recorded, and neither END PICTURE nor END METAFILE
    // follows it, so opening can still count the picture while building it fails.
    if (truncateLast && i == count) {
      f.bytes = w.take();
      return f;
    }
    w.endPicture();
  }
  w.endMetafile();
  f.bytes = w.take();
  return f;
}

TEST(CgmPictureIndex, EscapeWordsCarryLongDeltas) {
  std::vector<uint16_t> index;
  const uint32_t positions[] = {100, 40000, 70000};
  uint32_t previous = 0;
  for (uint32_t p : positions) {
    ASSERT_TRUE(cgm::appendPictureIndex(index, index.empty(), previous, p));
    previous = p;
  }
  // Word 0 is the first position itself, the later words are distances. 40000 - 100 = 39900 is too
  // big for one word, so the escape 0xF800 stands for 30720 and 9180 carries the rest; 70000 -
  // 40000 = 30000 fits in one word.
  EXPECT_EQ(index, (std::vector<uint16_t>{100, 0xF800, 9180, 30000}));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(cgm::picturePosition(index, k), positions[k - 1]);
  // Pictures are numbered from 1, so 4 and 0 both lie outside this index of three.
  EXPECT_FALSE(cgm::picturePosition(index, 4));
  EXPECT_FALSE(cgm::picturePosition(index, 0));

  struct Case {
    uint32_t delta;
    std::vector<uint16_t> words;
  };
  // The largest plain distance is 30720. One more needs an escape with 1 left over, while 61440
  // takes a single escape and the remainder 30720, not two escapes and a 0.
  const Case cases[] = {{30720, {30720}}, {30721, {0xF800, 1}}, {61440, {0xF800, 30720}}, {0, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    std::vector<uint16_t> words;
    // Passing false makes the result a distance from 1000 although the vector is still empty; the
    // flag, not the vector, decides whether a word is the first picture's.
    ASSERT_TRUE(cgm::appendPictureIndex(words, false, 1000, 1000 + c.delta));
    EXPECT_EQ(words, c.words);
  }
  // Word 0 is one plain word; a first picture it cannot hold is refused,
  // and so is a picture before the previous one.
  std::vector<uint16_t> refused;
  EXPECT_FALSE(cgm::appendPictureIndex(refused, true, 0, 65536));
  EXPECT_FALSE(cgm::appendPictureIndex(refused, false, 500, 499));
  // A refusal leaves the vector as it was, so a caller never holds half an entry.
  EXPECT_TRUE(refused.empty());
  // An index ending in escape words names no further picture.
  const uint16_t dangling[] = {100, 0xF800};
  EXPECT_FALSE(cgm::picturePosition(dangling, 2));
}

TEST(CgmScan, PageSizeEscapeOverridesExtents) {
  cgmw::Writer w;
  w.beginMetafile("SIZE");
  // The size comes from the digit runs 0 0 612 792; the words around them do not count.
  w.escape(-600, "page 0 0 612 792 points");
  w.beginPicture("1");
  w.vdcExtent({0, 0}, {1000, 1000});
  w.beginPictureBody();
  w.endPicture();
  w.beginPicture("2");
  w.vdcExtent({0, 0}, {3000, 200});
  w.beginPictureBody();
  w.endPicture();
  w.endMetafile();
  const std::vector<uint8_t> bytes = w.take();
  cgm::MemorySource source(bytes);
  cgm::CgmState st;
  st.reset(false);
  const cgm::ScanResult r = cgm::scanMetafile(source, st, false);
  EXPECT_TRUE(r.passOk);
  EXPECT_EQ(r.pictures, 2);
  EXPECT_EQ(r.pageWidth, 612);
  EXPECT_EQ(r.pageHeight, 792);
  // Extents are gathered beside the escape, each axis on its own: 3000 comes from picture 2 and
  // 1000 from picture 1, so no single picture has this size.
  EXPECT_EQ(r.extentWidth, 3000);
  EXPECT_EQ(r.extentHeight, 1000);
}

TEST(CgmScan, WithoutEscapeThePageIsTheLargestExtent) {
  const PageFile f = MakePageFile(2);
  cgm::MemorySource source(f.bytes);
  cgm::CgmState st;
  st.reset(false);
  const cgm::ScanResult r = cgm::scanMetafile(source, st, false);
  EXPECT_TRUE(r.passOk);
  EXPECT_EQ(r.pageWidth, kSide);
  EXPECT_EQ(r.pageHeight, kSide);
  EXPECT_FALSE(r.pageFromEscape);
  ASSERT_EQ(r.pictures, 2);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(cgm::picturePosition(r.index, k), f.positions[static_cast<size_t>(k - 1)]);
}

// Without a VDC EXTENT or a page size the default extent is drawn on a
// page 11 inches (792 points) on its longer side.
TEST(CgmScan, WithoutExtentOrEscapeThePageHoldsTheDefaultExtent) {
  // VDC type 0 is integer and 1 is real. The default extents differ in their numbers but both are
  // square, so 792 applies to both sides.
  for (int16_t vdcType : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(vdcType);
    cgmw::Writer w;
    w.beginMetafile("NOEXTENT");
    w.vdcType(vdcType);
    w.beginPicture("1");
    w.beginPictureBody();
    w.endPicture();
    w.endMetafile();
    const std::vector<uint8_t> bytes = w.take();
    cgm::MemorySource source(bytes);
    cgm::CgmState st;
    st.reset(false);
    const cgm::ScanResult r = cgm::scanMetafile(source, st, false);
    EXPECT_TRUE(r.passOk);
    EXPECT_EQ(r.pageWidth, 792);
    EXPECT_EQ(r.pageHeight, 792);
    // Extent width 0 means that no VDC EXTENT was met, which keeps the assumed page apart from a
    // declared one.
    EXPECT_EQ(r.extentWidth, 0);
  }
}

TEST(CgmScan, FourNumbersNeedsFourDigitRuns) {
  EXPECT_EQ(cgm::fourNumbers("0 0 612 792"), (std::array<int32_t, 4>{0, 0, 612, 792}));
  // Signs and other characters merely separate the runs, so -5 reads as 5, and a run too long for
  // the result is held at 1000000000.
  EXPECT_EQ(cgm::fourNumbers("x=-5,y=7;9/99999999999999"), (std::array<int32_t, 4>{5, 7, 9, 1000000000}));
  EXPECT_FALSE(cgm::fourNumbers("612 792"));
  EXPECT_FALSE(cgm::fourNumbers(""));
}

TEST(CgmOpenFile, WithoutDocumentFileScansForTheIndex) {
  const PageFile f = MakePageFile(3);
  Opened o(f);
  ASSERT_TRUE(o.context);
  EXPECT_EQ(o.Open(), 3);
  EXPECT_EQ(Positions(*o.context, 3), f.positions);
  EXPECT_EQ(cgm_GetMetafileName(o.context), "API BOOK");
  EXPECT_EQ(Title(o.view), "API BOOK");
  EXPECT_GT(o.width, 0);
  EXPECT_EQ(o.width, o.height);  // a square extent gives a square page
  // Opening leaves the context on picture 1, with the position of its BEGIN PICTURE.
  EXPECT_EQ(o.context->currentPicture, 1);
  EXPECT_EQ(o.context->currentPosition, f.positions[0]);
}

TEST(CgmOpenFile, ReadsTheIndexFromTheDocumentFile) {
  const PageFile f = MakePageFile(3);
  Opened o(f);
  DocumentFileData doc;
  doc.pageCount = 3;
  std::string error;
  auto index = EncodePictureIndex(f.positions, error);
  ASSERT_TRUE(index) << error;
  doc.pictureIndex = *index;
  auto bytes = WriteDocumentFile(doc, error);
  ASSERT_TRUE(bytes) << error;
  // The document file has to be on disk before Open, which looks for it under the page file's name
  // with the extension doc.
  WriteBytes(o.dir_ + "BOOK.doc", bytes->data(), bytes->size());
  EXPECT_EQ(CgmDocumentFileName(o.path), o.dir_ + "BOOK.doc");

  EXPECT_EQ(o.Open(), 3);
  EXPECT_EQ(o.context->index, *index);
  EXPECT_FALSE(CgmLegacyMode());
  // Drawing picture 2 shows that the stored index leads to a real BEGIN PICTURE in the page file.
  EXPECT_TRUE(o.Draw(2));
}

// A document file header as the oldest documents wrote it: the picture
// count, 0 for the first picture's position, and the index offset.
std::vector<uint8_t> DocumentHeader(uint16_t count, uint16_t first, uint32_t length, uint32_t offset,
                                    std::initializer_list<uint16_t> words) {
  // The header is 424 bytes long and the index words are appended right after it, so an offset of
  // 424 points at the first word.
  std::vector<uint8_t> d(424, 0);
  d[0] = static_cast<uint8_t>(count >> 8);
  d[1] = static_cast<uint8_t>(count);
  d[320] = static_cast<uint8_t>(first >> 8);
  d[321] = static_cast<uint8_t>(first);
  // Both 32-bit fields are stored high byte first: i = 0 shifts by 24 and i = 3 by 0. The length
  // takes bytes 322 to 325 and the offset 326 to 329.
  for (int i = 0; i < 4; ++i) {
    d[static_cast<size_t>(322 + i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
    d[static_cast<size_t>(326 + i)] = static_cast<uint8_t>(offset >> (24 - 8 * i));
  }
  for (uint16_t w : words) {
    d.push_back(static_cast<uint8_t>(w >> 8));
    d.push_back(static_cast<uint8_t>(w));
  }
  return d;
}

TEST(CgmOpenFile, OldDocumentFileSwitchesToLegacyMode) {
  const PageFile f = MakePageFile(2);
  Opened o(f);
  // A first position of 0 marks the old form. Its length field is 0 too, so the number of words
  // has to follow from something else.
  const auto doc = DocumentHeader(2, 0, 0, 424, {190 + 40, 0});
  WriteBytes(o.dir_ + "BOOK.doc", doc.data(), doc.size());
  EXPECT_EQ(o.Open(), 2);
  EXPECT_TRUE(CgmLegacyMode());
  // The old form's first word 230 is split into the position 190 and the distance 40, and the
  // words after it are kept. A first word below 190 cannot be split this way, which is why 100 is
  // refused in the next test.
  EXPECT_EQ(o.context->index, (std::vector<uint16_t>{190, 40, 0}));
  // The legacy page is 8.5 by 11 of the caller's square.
  EXPECT_NEAR(o.width, o.height * 8.5 / 11, 1);
}

TEST(CgmOpenFile, BrokenDocumentFileFallsBackToTheScan) {
  const PageFile f = MakePageFile(2);
  // The full headers declare 2 pictures, the same as the page file, so the count alone could not
  // tell which source was used. The positions can.
  const std::vector<uint8_t> docs[] = {
      DocumentHeader(2, 30, 4, 5000, {}),          // index beyond the file
      DocumentHeader(2, 30, 0xFFFFFFFF, 424, {}),  // length beyond the file
      DocumentHeader(2, 0, 0, 424, {100, 0}),      // old index before picture 1
      std::vector<uint8_t>(100, 0),                // shorter than its header
  };
  for (const auto& doc : docs) {
    SCOPED_TRACE(&doc - docs);
    Opened o(f);
    WriteBytes(o.dir_ + "BOOK.doc", doc.data(), doc.size());
    EXPECT_EQ(o.Open(), 2);
    EXPECT_EQ(Positions(*o.context, 2), f.positions);
  }
}

TEST(CgmOpenFile, MissingPageFileIsReported) {
  // Boxes captured by earlier tests are dropped so that the size check below counts this call's
  // box alone.
  ClearCapturedBoxes();
  // The variable is static because a lambda passed as a plain function pointer cannot capture. The
  // marker value 1 lets even a null owner show that the routine ran.
  static HWND alerted = reinterpret_cast<HWND>(1);
  CgmSetAlertRoutine([](HWND owner) { alerted = owner; });
  Opened o(MakePageFile(1));
  const std::string missing = o.dir_ + "NONE.CGM";
  int16_t w = 678, h = 678;
  EXPECT_EQ(cgm_OpenFile(nullptr, o.view, o.context, &w, &h, missing.c_str(), nullptr, nullptr), 0);
  // The routine is removed before the first ASSERT, which would leave the test early and keep it
  // installed for later tests.
  CgmSetAlertRoutine(nullptr);
  const auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Code 2 means file not found, both as a Win32 error and as an errno value.
  EXPECT_EQ(boxes[0].text, "Sorry, cannot open " + missing + " - Error #2");
  EXPECT_EQ(boxes[0].caption, "APPLICATION MESSAGE");
  EXPECT_NE(alerted, reinterpret_cast<HWND>(1));
}

TEST(CgmOpenFile, EmptyPageGivesNoPictures) {
  cgmw::Writer w;
  w.beginMetafile("EMPTY");
  w.endMetafile();
  // The page file is well formed but holds no BEGIN PICTURE, so there are no positions to expect.
  Opened o({w.take(), {}});
  EXPECT_EQ(o.Open(), 0);
  EXPECT_EQ(o.width, 0);
  EXPECT_EQ(o.height, 0);
  EXPECT_FALSE(o.Draw(1));
}

TEST(CgmCache, FarthestPictureIsEvicted) {
  Opened o(MakePageFile(9));
  ASSERT_EQ(o.Open(), 9);
  for (int k : {4, 5, 9}) ASSERT_TRUE(o.Draw(k)) << k;
  EXPECT_EQ(o.Numbers(), (std::vector<int>{4, 5, 9}));
  ASSERT_TRUE(o.Draw(6));
  // Distances from picture 6 are 2 for 4, 1 for 5 and 3 for 9, so 9 goes and 6 takes over its
  // slot. The other two slots keep their places.
  EXPECT_EQ(o.Numbers(), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(o.context->currentPicture, 6);
}

TEST(CgmCache, LowMemoryFlushesAFullCacheFirst) {
  Opened o(MakePageFile(9));
  ASSERT_EQ(o.Open(), 9);
  for (int k : {4, 5, 9}) ASSERT_TRUE(o.Draw(k));
  // With 50 KB reported free, a full cache is emptied before the build instead of giving up one
  // picture.
  CgmSetFreeMemoryProbe([]() -> uint64_t { return 50 * 1024; });
  const HGLOBAL six = o.Draw(6);
  // The real probe is restored before ASSERT_TRUE can leave the test, which is why the handle is
  // kept in a variable first.
  CgmSetFreeMemoryProbe(nullptr);
  ASSERT_TRUE(six);
  // After the flush picture 6 lands in the first slot, and 0 marks a free one. With enough memory
  // the same calls give 4, 5, 6.
  EXPECT_EQ(o.Numbers(), (std::vector<int>{6, 0, 0}));
}

TEST(CgmCache, CachedPictureIsNotRebuilt) {
  Opened o(MakePageFile(2));
  ASSERT_EQ(o.Open(), 2);
  // The counter is static and shared by the tests, so it starts again from 0 here.
  Opened::built = 0;
  const HGLOBAL first = o.Draw(2);
  ASSERT_TRUE(first);
  EXPECT_EQ(o.Draw(2), first);
  EXPECT_EQ(Opened::built, 1);
  // Preparing finds it too, and without the build flag builds nothing.
  EXPECT_EQ(cgm_PreparePicture(2, 3, o.cache.data(), o.context, o.view, nullptr, kSide, kSide, kPpScreen, nullptr,
                               false),
            first);
  // Picture 1 is not in the cache, and a false build flag turns that miss into a null result
  // instead of a build.
  EXPECT_FALSE(cgm_PreparePicture(1, 3, o.cache.data(), o.context, o.view, nullptr, kSide, kSide, kPpScreen,
                                  nullptr, false));
  EXPECT_TRUE(cgm_PreparePicture(1, 3, o.cache.data(), o.context, o.view, nullptr, kSide, kSide, kPpScreen,
                                 Opened::Count, true));
  // One build for picture 2 and one for picture 1; the cache hits and the refused miss add
  // nothing.
  EXPECT_EQ(Opened::built, 2);
}

TEST(CgmCache, FailedBuildLeavesNoSlot) {
  Opened o(MakePageFile(3, true));
  ASSERT_EQ(o.Open(), 3);
  EXPECT_FALSE(o.Draw(3));
  EXPECT_FALSE(o.Draw(4));  // beyond the index
  // A build that fails must give its slot back, or a later lookup could find a picture number
  // without a usable picture.
  EXPECT_EQ(o.Numbers(), (std::vector<int>{0, 0, 0}));
  // The failed build also leaves no latched error behind, since that would make this call fail
  // too.
  EXPECT_TRUE(o.Draw(1));
}

TEST(CgmCache, PrinterBetweenPagesFreesOnlyTheFirstSlot) {
  Opened o(MakePageFile(3));
  ASSERT_EQ(o.Open(), 3);
  for (int k : {1, 2, 3}) ASSERT_TRUE(o.Draw(k));
  o.context->cgm.deviceKind = kPpPrinter;
  // On a printer -1 releases the first slot and keeps 2 and 3. The device kind is set after
  // drawing so that the pictures are built for the screen.
  cgm_FlushCache(-1, o.cache.data(), o.context);
  EXPECT_EQ(o.Numbers(), (std::vector<int>{0, 2, 3}));
  cgm_FlushCache(3, o.cache.data(), o.context);
  EXPECT_EQ(o.Numbers(), (std::vector<int>{0, 0, 0}));
}

TEST(CgmApi, LatchedErrorRefusesEveryOperation) {
  Opened o(MakePageFile(1));
  ASSERT_EQ(o.Open(), 1);
  // The error is latched by hand. The checks up to the clearing are EXPECTs, so a failing one
  // cannot leave the latch set for later tests.
  cgm::latchError("test", 1, cgm::E_MF_NOT_PICTCLOSED_MFDESC);
  EXPECT_EQ(cgm_CreateContext(nullptr), nullptr);
  EXPECT_EQ(o.Open(), kCgmLatched);
  EXPECT_EQ(cgm_SetScale(o.context, 0, nullptr, 0, 0, kSide, kSide, 0x10000), kCgmLatched);
  EXPECT_FALSE(o.Draw(1));
  cgm::clearLatchedError();
  EXPECT_EQ(cgm_SetScale(o.context, 0, nullptr, 0, 0, kSide, kSide, 0x10000), 0);
  // The context made before the error works again without a new Open, so the refused calls did not
  // disturb it.
  EXPECT_TRUE(o.Draw(1));
}

TEST(CgmApi, SplitPath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  };
  constexpr Case cases[] = {
      {"D:\\BOOKS\\MANUAL.CGM", "D:\\BOOKS\\", "MANUAL.CGM"},
      {"D:MANUAL.CGM", "D:", "MANUAL.CGM"},
      {"MANUAL.CGM", "", "MANUAL.CGM"},
      {"D:\\BOOKS\\", "D:\\BOOKS\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both strings start as x so that an empty result is seen to be written and not just left
    // over.
    std::string directory = "x", name = "x";
    CgmSplitPath(c.path, &directory, &name);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(name, c.name);
  }
  // A dot in a directory name does not cut the document file's name.
  EXPECT_EQ(CgmDocumentFileName("D:\\CD.V1\\MANUAL.A.CGM"), "D:\\CD.V1\\MANUAL.doc");
}

}  // namespace
