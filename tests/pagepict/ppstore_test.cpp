/*
 * Checks how pictures are laid out in memory blocks: growth into further blocks, the guard word at
 * a block's end, the limit of four blocks and the records a builder refuses. Pictures are made by
 * appending to a builder and ending it, then examined through the header, a walk over the records,
 * or by playing them. The last test runs the builder and the native buffer side by side and
 * expects the same refusals and the same records.
 */
#include "pagepict/ppstore.h"

#include <gtest/gtest.h>

#include <vector>

#include "pagepict/pagepict.h"
#include "pagepict/ppbuffer.h"
#include "src/winutil.h"
#include "tests/pagepict/canvas.h"

namespace {

// Returns the ordinals in the order the walk meets them. The callback returns false to go on, and
// a continuation record showing up in the walk is a failure, since it only links blocks.
std::vector<int> Ordinals(HGLOBAL picture) {
  std::vector<int> ordinals;
  EXPECT_TRUE(PpWalk(picture, [&](const PpRecordRef& r) {
    EXPECT_NE(r.bytes[0], kPpContinue);
    ordinals.push_back(r.ordinal);
    return false;
  }));
  return ordinals;
}

}  // namespace

TEST(PagePictureStore, RecordsPastOneBlockContinueInTheNextAndBothArePlayed) {
  Bundles bundles;
  // The slots are taken before there is a builder, so null is passed in its place.
  const int red = GetLinePenSlot(bundles, {0, 1, kRed}, kColourScreen, nullptr);
  const int blue = GetLinePenSlot(bundles, {0, 1, kBlue}, kColourScreen, nullptr);
  PpBuilder builder(nullptr, 3, 0);
  ASSERT_TRUE(builder.ok());
  SetWhitePage(builder);
  const PpPoint first[] = {{10, 10}, {150, 10}, {150, 11}};
  ASSERT_EQ(AppendPoints(builder, kPpPolyline, static_cast<uint8_t>(red), first), kPpOk);
  // Filler far outside the page: it takes room but is never played.
  const std::vector<PpPoint> filler(400, PpPoint{-1000, -1000});
  // Starts at 1 for the polyline already appended.
  int records = 1;
  // Stops with the record that opened the second block, so the blue line appended next lies in
  // that block and is played only if the player follows the continuation.
  while (builder.blocksInUse() < 2) {
    ASSERT_EQ(AppendPoints(builder, kPpPolyline, static_cast<uint8_t>(red), filler), kPpOk);
    ++records;
  }
  const PpPoint last[] = {{10, 30}, {150, 30}};
  ASSERT_EQ(AppendPoints(builder, kPpPolyline, static_cast<uint8_t>(blue), last), kPpOk);
  ++records;
  // End returns the size of the whole picture, which here exceeds what one block may hold.
  ASSERT_GT(builder.End(), kPpBlockLimit);
  HGLOBAL picture = builder.handle();

  PpHeader header;
  ASSERT_TRUE(PpReadHeader(picture, header));
  EXPECT_EQ(header.blocksMinusOne, 1);
  EXPECT_EQ(header.pictureNumber, 3);
  EXPECT_EQ(PpPictureNumber(picture), 3);
  EXPECT_LT(GlobalSize(picture), kPpBlockLimit);
  EXPECT_EQ(GlobalSize(picture), header.used[0] + 2);  // shrunk to its records and guard
  EXPECT_TRUE(PpGuardOk(picture));
  EXPECT_TRUE(PpGuardOk(PpBlockHandle(picture, header, 1)));
  // Header 0, the records, the end record; the continuation is not counted.
  const std::vector<int> ordinals = Ordinals(picture);
  // With 5 records there would be 7 ordinals, 0 to 6: the header is 0, the records 1 to 5 and the
  // end record 6.
  ASSERT_EQ(ordinals.size(), static_cast<std::size_t>(records + 2));
  EXPECT_EQ(ordinals.back(), records + 1);

  Canvas canvas(200, 200);
  EXPECT_EQ(PlayInto(canvas, picture, bundles), 0);
  // Red comes from the first block and blue from the second. The row between them stays white
  // because the filler lies off the page.
  EXPECT_EQ(canvas.at(80, 10), kRed);
  EXPECT_EQ(canvas.at(80, 30), kBlue);
  EXPECT_EQ(canvas.at(80, 20), kWhite);
  PpFreePicture(picture, kPpScreen);
  FlushBundles(bundles, nullptr);
}

TEST(PagePictureStore, AWrongGuardWordStopsTheBlockFromGrowing) {
  PpBuilder builder(nullptr, 1, 0);
  HGLOBAL picture = builder.handle();
  {
    GlobalLockPtr<uint8_t> lock(picture);
    // The guard word is the last two bytes of the allocation; changing one of them is enough to
    // spoil it.
    lock.get()[GlobalSize(picture) - 2] = 0;
  }
  EXPECT_FALSE(PpGuardOk(picture));
  const std::vector<PpPoint> few(2);
  EXPECT_EQ(AppendPoints(builder, kPpPolyline, 1, few), kPpOk);  // fits without growing
  // Too many points for the room left, so the block has to grow. That is when the guard is looked
  // at, and the append fails with kPpBadMem.
  const std::vector<PpPoint> many(1500);
  EXPECT_EQ(AppendPoints(builder, kPpPolyline, 1, many), kPpFailed);
  EXPECT_EQ(builder.lastError(), kPpBadMem);
  PpFreePicture(picture, kPpScreen);
}

TEST(PagePictureStore, AFifthBlockIsRefused) {
  PpBuilder builder(nullptr, 1, 0);
  // Two payloads of this size do not fit in one block, so each append takes a block of its own and
  // the fourth uses up the limit.
  const std::vector<uint8_t> payload(30000, 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(builder.Append(15, 0, {0, 0, 1, 1}, payload), kPpOk);
  }
  EXPECT_EQ(builder.blocksInUse(), 4);
  EXPECT_EQ(builder.Append(15, 0, {0, 0, 1, 1}, payload), kPpFailed);
  EXPECT_EQ(builder.blocksInUse(), 4);
  // What was written stays a whole picture.
  EXPECT_GT(builder.End(), 4 * payload.size());
  HGLOBAL picture = builder.handle();
  // Header, four records and the end record.
  EXPECT_EQ(Ordinals(picture).size(), 6u);
  PpFreePicture(picture, kPpScreen);
}

TEST(PagePictureStore, RecordsTheBuilderOwnsOrThatDoNotFitAreRefused) {
  PpBuilder builder(nullptr, 1, 0);
  // One byte more than the two-byte payload the player tests give a filled rectangle.
  const uint8_t three[3] = {};
  struct Case {
    const char* name;
    uint8_t opcode;
    std::span<const uint8_t> payload;
  };
  const Case cases[] = {
      {"end", kPpEnd, {}},
      {"header", kPpHeader, {}},
      {"continuation", kPpContinue, {}},
      {"unused opcode", 2, {}},
      {"payload too long for a fixed record", kPpRectangleFilled, three},
  };
  // The cases share one builder, so a refused record that left bytes behind would show in the
  // count of 2 below, the header and the end record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(builder.Append(c.opcode, 0, kPpEverywhere, c.payload), kPpFailed);
  }
  EXPECT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();
  EXPECT_EQ(Ordinals(picture).size(), 2u);
  PpFreePicture(picture, kPpScreen);
}

TEST(PagePictureStore, ABuilderReusesAGivenHandle) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 1024);
  {
    GlobalLockPtr<uint8_t> lock(handle);
    // Old contents that are not zero, so a header field the builder failed to write would show.
    std::fill(lock.get(), lock.get() + 1024, uint8_t{0xCC});
  }
  // The options word is stored low byte first: 0x0201 becomes {1, 2}.
  PpBuilder builder(handle, 9, 0x0201);
  ASSERT_TRUE(builder.ok());
  EXPECT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();
  PpHeader header;
  ASSERT_TRUE(PpReadHeader(picture, header));
  EXPECT_EQ(header.pictureNumber, 9);
  EXPECT_EQ(header.options, (std::array<uint8_t, 2>{1, 2}));
  EXPECT_EQ(header.blocksMinusOne, 0);
  EXPECT_EQ(Ordinals(picture), (std::vector<int>{0, 1}));
  PpFreePicture(picture, kPpScreen);
  EXPECT_EQ(PpPictureNumber(picture), -1);
}

// The native buffer keeps the builder's block budget: a picture of records
// of mixed sizes fails at the same record in both and holds the same
// records up to there.
TEST(PagePictureStore, TheNativeBufferRefusesWhereTheBuilderDoes) {
  PpBuilder builder(nullptr, 1, 0);
  PpBuffer buffer(1, 0);
  int appended = 0;
  for (int i = 0; i < 20000; ++i) {
    // Payloads run from 4 to 388 bytes in steps of 4, so blocks fill up unevenly and their ends
    // are met with different amounts left. The fill byte changes with i, which makes a swapped or
    // shifted record visible.
    const std::vector<uint8_t> payload(static_cast<std::size_t>(4 * (1 + i % 97)), static_cast<uint8_t>(i));
    const int fromBuilder = builder.Append(kPpPolyline, 1, {0, 0, 9, 9}, payload);
    ASSERT_EQ(buffer.Append(kPpPolyline, 1, {0, 0, 9, 9}, payload), fromBuilder) << "record " << i;
    // Both sides have refused the same record here, since the assertion before compared their
    // results. Going on could let a smaller record in after the refusal.
    if (fromBuilder != kPpOk) break;
    ++appended;
  }
  EXPECT_EQ(builder.blocksInUse(), 4);
  EXPECT_LT(appended, 20000) << "the budget ran out";
  // Both must close after the refusal or both must fail to.
  EXPECT_EQ(builder.End() > 0, buffer.End() > 0);
  std::vector<std::vector<uint8_t>> built;
  PpWalk(builder.handle(), [&](const PpRecordRef& r) {
    built.emplace_back(r.bytes.begin(), r.bytes.end());
    return false;
  });
  std::vector<std::vector<uint8_t>> buffered;
  EXPECT_TRUE(PpBufferWalk(buffer.bytes(), [&](int, std::span<const uint8_t> record) {
    buffered.emplace_back(record.begin(), record.end());
    return false;
  }));
  ASSERT_EQ(built.size(), buffered.size());
  // The headers differ in the block fields only.
  for (std::size_t i = 1; i < built.size(); ++i) EXPECT_EQ(built[i], buffered[i]) << "record " << i;
  HGLOBAL picture = builder.handle();
  PpFreePicture(picture, kPpScreen);
}
