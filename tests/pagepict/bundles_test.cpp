/*
 * Checks how the caches of pens, brushes and markers hand out numbered slots and what happens once
 * they are full. A request gives the slot of an equal entry or takes a free one. When none is
 * free, the definition is appended to the picture being built and slot 0 is returned, or the
 * request fails if no builder was passed. A picture is ended before it is played, and it is played
 * with the same Bundles that gave out its slots, since its records carry only slot numbers.
 */
#include "cgmint/bundles.h"

#include <gtest/gtest.h>

#include "pagepict/pagepict.h"
#include "tests/pagepict/canvas.h"

TEST(Bundles, ATwelfthPenGoesIntoTheDefinitionRecordAndIsPlayed) {
  Bundles bundles;
  PpBuilder builder(nullptr, 1, 0);
  SetWhitePage(builder);
  for (int i = 1; i <= kPenSlots; ++i) {
    SCOPED_TRACE(i);
    // Each slot gets its own shade of red, so the pixel colour later tells which pen drew: slot 5
    // is RGB(50, 0, 0).
    const PpPenDef def = {0, 1, RGB(10 * i, 0, 0)};
    EXPECT_EQ(GetLinePenSlot(bundles, def, kColourScreen, &builder), i);
    EXPECT_EQ(GetLinePenSlot(bundles, def, kColourScreen, &builder), i);  // found again
  }
  int records = 0;
  // The visitor returns false to keep the walk going, so every record is counted.
  PpWalk(builder.handle(), [&](const PpRecordRef&) { return ++records, false; });
  EXPECT_EQ(records, 1);  // only the header so far
  // The definition is appended at this call, so the record that draws with slot 0 has to come
  // after it.
  EXPECT_EQ(GetLinePenSlot(bundles, {0, 3, kGreen}, kColourScreen, &builder), 0);
  const PpPoint line[] = {{10, 50}, {150, 50}};
  ASSERT_EQ(AppendPoints(builder, kPpPolyline, 0, line), kPpOk);
  // A pen of a slot is selected again after slot 0 was used.
  const PpPoint other[] = {{10, 80}, {150, 80}};
  ASSERT_EQ(AppendPoints(builder, kPpPolyline, 5, other), kPpOk);
  ASSERT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();

  PpPenDef carried{};
  PpWalk(picture, [&](const PpRecordRef& r) {
    if (r.bytes[0] == kPpLinePenDef) carried = PpDecodePenDef(r.bytes);
    return false;
  });
  EXPECT_EQ(carried, (PpPenDef{0, 3, kGreen}));
  Canvas canvas(200, 200);
  EXPECT_EQ(PlayInto(canvas, picture, bundles), 0);
  EXPECT_EQ(canvas.at(80, 50), kGreen);
  EXPECT_EQ(canvas.at(80, 51), kGreen);  // three pixels wide
  EXPECT_EQ(canvas.at(80, 80), RGB(50, 0, 0));

  PpFreePicture(picture, kPpScreen);
  FlushBundles(bundles, nullptr);
  EXPECT_EQ(bundles.pensInUse, 0);
  EXPECT_EQ(BundlePen(bundles, 1), nullptr);
}

TEST(Bundles, AFullCacheWithoutAGrowablePictureFails) {
  Bundles bundles;
  for (int i = 1; i <= kBrushSlots; ++i)
    EXPECT_EQ(GetBrushSlot(bundles, 1, 0, RGB(i, 0, 0), kColourScreen, nullptr), i);
  EXPECT_EQ(GetBrushSlot(bundles, 1, 0, kRed, kColourScreen, nullptr), kSlotFailed);
  // A hollow brush takes no slot, so it succeeds even with the cache full.
  EXPECT_EQ(GetBrushSlot(bundles, 0, 0, kRed, kColourScreen, nullptr), kNullBrushSlot);  // hollow
  PpBuilder builder(nullptr, 1, 0);
  EXPECT_EQ(GetBrushSlot(bundles, 3, 2, kRed, kColourScreen, &builder), 0);
  for (int i = 1; i <= kMarkerSlots; ++i)
    EXPECT_EQ(GetMarkerSlot(bundles, {1, static_cast<int16_t>(i), 0}, kColourScreen, nullptr), i);
  EXPECT_EQ(GetMarkerSlot(bundles, {1, 99, 0}, kColourScreen, nullptr), kSlotFailed);
  EXPECT_EQ(GetMarkerSlot(bundles, {1, 99, 0}, kColourScreen, &builder), 0);
  ASSERT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();
  std::vector<uint8_t> opcodes;
  PpWalk(picture, [&](const PpRecordRef& r) { return opcodes.push_back(r.bytes[0]), false; });
  // Only the two requests that had a builder left a definition; the failed ones added nothing.
  EXPECT_EQ(opcodes, (std::vector<uint8_t>{kPpHeader, kPpBrushDef, kPpMarkerDef, kPpEnd}));
  PpFreePicture(picture, kPpScreen);
  FlushBundles(bundles, nullptr);
}

TEST(Bundles, EdgePensWriteBackWhatTheDeviceGets) {
  Bundles bundles;
  PpPenDef edge = {0, 2, RGB(0xE0, 0xE0, 0xE0)};
  // The pen is passed by reference and comes back as adjusted for a screen of two colours.
  const int slot = GetEdgePenSlot(bundles, edge, true, {kPpScreen, 2}, nullptr);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(edge, (PpPenDef{0, 2, RGB(0x7F, 0x7F, 0x7F)}));
  PpPenDef hidden = {0, 2, kRed};
  EXPECT_EQ(GetEdgePenSlot(bundles, hidden, false, kColourScreen, nullptr), kNullPenSlot);
  PpPenDef line = {0, 1, RGB(0xC0, 0xC0, 0xC0)};
  // The line pen of the same light grey on a colour screen is the 9F grey.
  EXPECT_EQ(GetLinePenSlot(bundles, line, kColourScreen, nullptr), 2);
  LOGPEN log{};
  GetObject(BundlePen(bundles, 2), sizeof log, &log);
  EXPECT_EQ(log.lopnColor, RGB(0x9F, 0x9F, 0x9F));
  FlushBundles(bundles, nullptr);
}
