/*
 * Checks the byte layout of page picture records from both sides: sizes are read out of a block or
 * worked out for a payload, and headers, definitions, points, glyph runs and dash patterns are
 * encoded and then decoded again. Size 0 is the shared sign of refusal, for a damaged record as
 * well as for a payload that does not fit. Decoders get the whole record, while the payload
 * encoders give just the part after the leading fields, so the tests put those leading bytes in
 * front by hand.
 */
#include "pagepict/ppformat.h"

#include <gtest/gtest.h>

#include <vector>

// Variable records hold their own length, low byte first, at bytes 10 and 11. The one-point
// polyline has 12 bytes before its point and 4 for the point, so 16 is accepted; 15 is odd, 8 ends
// before byte 12 and 20 runs past the 16 bytes present. Segments and pen definitions carry no
// length, and their opcode alone gives 10 and 12.
TEST(PageRecords, SizeOfARecordIsCheckedAgainstItsBlock) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    std::size_t size;
  };
  const Case cases[] = {
      {"fixed segment", {7, 1, 0, 0, 0, 0, 5, 0, 5, 0}, 10},
      {"fixed record cut short", {7, 1, 0, 0, 0, 0, 5, 0, 5}, 0},
      {"polyline of one point", {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 1, 0, 2, 0}, 16},
      {"odd length", {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 1, 0, 2, 0}, 0},
      {"length below the fixed fields", {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 1, 0, 2, 0}, 0},
      {"length past the block", {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 1, 0, 2, 0}, 0},
      {"unused opcode 2", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"opcode beyond the table", {44, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"pattern definition of one pixel", {42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 1, 0, 1, 0, 9, 9, 9, 0}, 20},
      {"pen definition", {38, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 12},
      {"empty block", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PpRecordSizeAt(c.block, 0), c.size);
  }
}

// The filled rectangle is fixed at 12 bytes, 10 common ones and a payload of 2, so a third byte is
// refused and not cut off. A pen definition has just 2 bytes before its payload, hence 2 + 10 =
// 12. The last case would need 12 + 65530 = 65542 bytes, more than a 16-bit length can hold.
TEST(PageRecords, SizeForAPayloadKeepsVariableRecordsEven) {
  EXPECT_EQ(PpRecordSizeFor(kPpText, 3), 16u);  // 12 + 3, padded
  EXPECT_EQ(PpRecordSizeFor(kPpPolyline, 8), 20u);
  EXPECT_EQ(PpRecordSizeFor(kPpRotatedText, 0), 44u);  // never below its fixed part
  EXPECT_EQ(PpRecordSizeFor(kPpRectangleFilled, 2), 12u);
  EXPECT_EQ(PpRecordSizeFor(kPpRectangleFilled, 3), 0u);  // does not fit
  EXPECT_EQ(PpRecordSizeFor(kPpLinePenDef, 10), 12u);
  EXPECT_EQ(PpRecordSizeFor(2, 0), 0u);
  EXPECT_EQ(PpRecordSizeFor(kPpPolyline, 65530), 0u);
}

TEST(PageRecords, HeaderRoundTripsEveryField) {
  PpHeader header;
  header.rect = {1, -2, 300, 400};
  header.background = {1, 10, 20, 30};
  header.foreground = {40, 50, 60};
  header.maxLineWidth = 7;
  header.pictureNumber = 1234;
  header.used = {100, 200, 300, 400};
  header.blocksMinusOne = 3;
  header.handles = {0x1122334455667788u, 2, 3};
  header.options = {5, 6};
  // The 0xEE filling makes a field that the encoder leaves unwritten come back wrong, where zeros
  // might pass for a real value.
  std::vector<uint8_t> bytes(kPpHeaderSize, 0xEE);
  PpEncodeHeader(header, bytes);
  EXPECT_EQ(bytes[0], kPpHeader);
  EXPECT_EQ(PpRecordSizeAt(bytes, 0), kPpHeaderSize);
  const PpHeader back = PpDecodeHeader(bytes);
  EXPECT_EQ(back.rect, header.rect);
  EXPECT_EQ(back.background, header.background);
  EXPECT_EQ(back.foreground, header.foreground);
  EXPECT_EQ(back.maxLineWidth, 7);
  EXPECT_EQ(back.pictureNumber, 1234);
  EXPECT_EQ(back.used, header.used);
  EXPECT_EQ(back.blocksMinusOne, 3);
  EXPECT_EQ(back.handles, header.handles);
  EXPECT_EQ(back.options, header.options);
}

// An access has to fit as a whole: offset 2 has one byte left of the two it needs, so the read
// gives 0 and not a partial value. SIZE_MAX checks that offset plus width cannot wrap round to a
// small number, and the refused write leaves even the bytes in range alone.
TEST(PageRecords, FieldAccessOutsideTheRecordIsHarmless) {
  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(PpGet16(bytes, 1), 0x0302);
  EXPECT_EQ(PpGet16(bytes, 2), 0);
  EXPECT_EQ(PpGet32(bytes, 0), 0u);
  EXPECT_EQ(PpGet64(bytes, SIZE_MAX), 0u);
  PpPut32(bytes, 1, 0xFFFFFFFF);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(PageRecords, DefinitionsAndPointsRoundTrip) {
  const PpPenDef pen = {4, 3, 0x00123456};
  std::vector<uint8_t> record = {kPpLinePenDef, 0};
  for (uint8_t b : PpEncodePenDef(pen)) record.push_back(b);
  EXPECT_EQ(PpDecodePenDef(record), pen);

  const PpBrushDef brush = {2, 0x00ABCDEF, 5};
  record = {kPpBrushDef, 0};
  for (uint8_t b : PpEncodeBrushDef(brush)) record.push_back(b);
  EXPECT_EQ(PpDecodeBrushDef(record), brush);

  const PpMarkerDef marker = {5, 9, 0x000000FF};
  record = {kPpMarkerDef, 0};
  for (uint8_t b : PpEncodeMarkerDef(marker)) record.push_back(b);
  EXPECT_EQ(PpDecodeMarkerDef(record), marker);

  const std::vector<PpPoint> points = {{1, 2}, {-3, 4}, {32767, -32767}};
  std::vector<uint8_t> bytes(12, 0);
  for (uint8_t b : PpEncodePoints(points)) bytes.push_back(b);
  bytes.push_back(9);  // half a point is ignored
  EXPECT_EQ(PpDecodePoints(bytes, 12), points);
  // The bounds are the extreme coordinates themselves, with nothing added on the right or bottom:
  // x runs from -3 to 32767 and y from -32767 to 4.
  EXPECT_EQ(PpBounds(points), (PpRect{-3, -32767, 32767, 4}));
}

// A glyph run keeps its matrix and every glyph; a record cut inside a glyph
// keeps the whole glyphs, and code points beyond Unicode are replaced.
TEST(PageRecords, GlyphRunsRoundTrip) {
  PpGlyphRun run;
  run.matrix = {0x20000, 0, -0x8000, 0x10000};
  run.glyphs = {{0x3A9, 10, -20}, {0x1F600, 32767, -32767}};
  std::vector<uint8_t> record(kPpGlyphRunMatrixOffset, 0);
  record[0] = kPpGlyphRun;
  for (uint8_t b : PpEncodeGlyphRun(run)) record.push_back(b);
  ASSERT_EQ(record.size(), kPpGlyphRunGlyphsOffset + 2 * kPpGlyphSize);
  EXPECT_EQ(PpDecodeGlyphRun(record), run);

  // Three bytes less cut into the second glyph, so one whole glyph is left. Its code point is then
  // overwritten with a value above 0x10FFFF, which must decode as 0xFFFD while its position stays
  // as it was.
  record.resize(record.size() - 3);
  PpPut32(record, kPpGlyphRunGlyphsOffset, 0x7FFFFFFF);
  const PpGlyphRun cut = PpDecodeGlyphRun(record);
  ASSERT_EQ(cut.glyphs.size(), 1u);
  EXPECT_EQ(cut.glyphs[0], (PpRunGlyph{0xFFFD, 10, -20}));
  EXPECT_TRUE(PpDecodeGlyphRun(std::span(record).first(kPpGlyphRunGlyphsOffset - 1)).glyphs.empty());
}

// A dash pattern keeps its lengths; one a pen cannot be dashed by (an odd
// count, a dash of nothing, too many lengths, a count past the record) is no
// pattern at all.
TEST(PageRecords, DashPatternsRoundTripOrAreRefused) {
  // The count at byte 12 is written over after encoding, so that a case can claim more lengths
  // than the record holds, as the one with 6 for four lengths does.
  const auto record = [](const std::vector<uint16_t>& lengths, std::size_t count) {
    std::vector<uint8_t> bytes(12, 0);
    bytes[0] = kPpDashDef;
    for (uint8_t b : PpEncodeDashDef({lengths})) bytes.push_back(b);
    PpPut16(bytes, 12, static_cast<uint16_t>(count));
    return bytes;
  };
  // The closing 0 is a gap, which may be empty; a 0 in a dash position, as in {0, 10}, refuses the
  // whole pattern.
  const std::vector<uint16_t> pattern = {30, 10, 1, 0};
  EXPECT_EQ(PpDecodeDashDef(record(pattern, 4)).lengths, pattern);
  EXPECT_EQ(PpDecodeDashDef(record(std::vector<uint16_t>(16, 5), 16)).lengths.size(), 16u);
  EXPECT_TRUE(PpDecodeDashDef(record({30, 10, 5}, 3)).lengths.empty());
  EXPECT_TRUE(PpDecodeDashDef(record({0, 10}, 2)).lengths.empty());
  EXPECT_TRUE(PpDecodeDashDef(record({40000, 10}, 2)).lengths.empty());
  EXPECT_TRUE(PpDecodeDashDef(record(std::vector<uint16_t>(18, 5), 18)).lengths.empty());
  EXPECT_TRUE(PpDecodeDashDef(record(pattern, 6)).lengths.empty());
  EXPECT_TRUE(PpDecodeDashDef(record({}, 0)).lengths.empty());
}
