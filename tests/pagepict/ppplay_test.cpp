/*
 * Builds small page pictures record by record, plays them into a white bitmap or a metafile, and
 * checks single pixels or the kinds of metafile records that result. Pens, brushes and markers are
 * asked for through the bundle caches together with the builder, before the records that name
 * their slots are appended. The builder has to be ended before its handle is played, and the same
 * caches must still be there during play. Bitmaps and point blocks whose handles are stored in a
 * record belong to the picture from then on and are freed with it.
 */
#include "pagepict/ppplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pagepict/pagepict.h"
#include "src/winutil.h"
#include "tests/pagepict/canvas.h"

namespace {

// Plays one picture and frees it with the caches it used.
class Played {
 public:
  // Each picture starts with the default white page of 200 x 200, the size of the canvases used
  // here; a test that needs another page size uses a builder of its own.
  Played() : builder_(nullptr, 1, 0) { SetWhitePage(builder_); }
  ~Played() {
    PpFreePicture(picture_, kPpScreen);
    FlushBundles(bundles, nullptr);
  }
  PpBuilder& builder() { return builder_; }
  // Ends the picture and keeps its handle for the destructor to free. Play calls this itself, so a
  // test uses either Play or End, once, after its last Append.
  HGLOBAL End() {
    EXPECT_GT(builder_.End(), 0u);
    return picture_ = builder_.handle();
  }
  int Play(const Canvas& canvas, RECT clip = {0, 0, 200, 200}) {
    return PlayInto(canvas, End(), bundles, clip);
  }
  // The slot is narrowed to a byte because that is how a record stores it.
  uint8_t Pen(COLORREF colour, int16_t width = 1) {
    return static_cast<uint8_t>(GetLinePenSlot(bundles, {0, width, colour}, kColourScreen, &builder_));
  }
  uint8_t Brush(COLORREF colour) {
    return static_cast<uint8_t>(GetBrushSlot(bundles, 1, 0, colour, kColourScreen, &builder_));
  }
  // Public because some tests pass the caches on themselves, to get a marker slot or to play into
  // a metafile.
  Bundles bundles;

 private:
  PpBuilder builder_;
  HGLOBAL picture_ = nullptr;
};

// Payload of a filled rectangle: the pen slot and a zero byte that brings the record to its even
// size of 12.
std::array<uint8_t, 2> Byte(uint8_t value) { return {value, 0}; }

}  // namespace

TEST(PagePicturePlayer, RecordsNearTheClipWithinTheLineWidthArePlayed) {
  Played p;
  p.builder().NoteLineWidth(5);
  const uint8_t red = p.Brush(kRed);
  // Without an outline, each pixel checked below can get its colour from the brush alone.
  const uint8_t pen = kNullPenSlot;
  // The clip ends at x 97: the first rectangle starts 3 units beyond it, the
  // second 13.
  ASSERT_EQ(p.builder().Append(kPpRectangleFilled, red, {100, 10, 110, 20}, Byte(pen)), kPpOk);
  ASSERT_EQ(p.builder().Append(kPpRectangleFilled, red, {110, 30, 120, 40}, Byte(pen)), kPpOk);
  // Definitions are played wherever they lie; this one makes slot 0 blue.
  const PpBrushDef blue = {0, kBlue, 0};
  ASSERT_EQ(p.builder().Append(kPpBrushDef, 0, {}, PpEncodeBrushDef(blue)), kPpOk);
  ASSERT_EQ(p.builder().Append(kPpRectangleFilled, 0, {20, 50, 30, 60}, Byte(pen)), kPpOk);
  Canvas canvas(200, 200);
  EXPECT_EQ(p.Play(canvas, {0, 0, 97, 200}), 0);
  // This pixel lies right of the clip and is still painted: the clip decides which records are
  // played but does not cut what they draw. The gap of 3 is within the noted line width of 5, the
  // gap of 13 is not.
  EXPECT_EQ(canvas.at(105, 15), kRed);
  EXPECT_EQ(canvas.at(115, 35), kWhite);
  EXPECT_EQ(canvas.at(25, 55), kBlue);
}

TEST(PagePicturePlayer, TheScreenShowsGreyRightOfAndBelowThePicture) {
  PpBuilder builder(nullptr, 1, 0);
  SetWhitePage(builder, 100, 80);
  ASSERT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();
  Bundles bundles;
  Canvas canvas(200, 200);
  EXPECT_EQ(PlayInto(canvas, picture, bundles, {0, 0, 150, 150}), 0);
  const COLORREF grey = RGB(192, 192, 192);
  EXPECT_EQ(canvas.at(50, 40), kWhite);
  EXPECT_EQ(canvas.at(120, 40), grey);
  EXPECT_EQ(canvas.at(50, 120), grey);
  EXPECT_EQ(canvas.at(170, 170), kWhite);  // outside the clip
  PpFreePicture(picture, kPpScreen);
}

// The fifth point has no partner and must be dropped. (70, 60) is halfway between (50, 30) and
// (90, 90), so it would turn red if that point were joined to the one before it.
TEST(PagePicturePlayer, DisjointPolylinesDrawTheirPairsOnly) {
  Played p;
  const uint8_t red = p.Pen(kRed);
  const PpPoint points[] = {{10, 10}, {50, 10}, {10, 30}, {50, 30}, {90, 90}};
  ASSERT_EQ(AppendPoints(p.builder(), kPpDisjointPolyline, red, points), kPpOk);
  Canvas canvas(200, 200);
  EXPECT_EQ(p.Play(canvas), 0);
  EXPECT_EQ(canvas.at(30, 10), kRed);
  EXPECT_EQ(canvas.at(30, 30), kRed);
  EXPECT_EQ(canvas.at(50, 20), kWhite);  // no line from one pair to the next
  EXPECT_EQ(canvas.at(70, 60), kWhite);
}

TEST(PagePicturePlayer, PolymarkersDrawTheirSymbolInTheMarkerColour) {
  struct Pixel {
    // Offset from the marker's centre, with y growing downwards, so (0, -4) is the top of a plus.
    int dx, dy;
    bool set;
  };
  struct Case {
    const char* name;
    int16_t type;
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {"dot", 1, {{0, 0, true}, {4, 0, false}}},
      {"plus", 2, {{0, 0, true}, {4, 0, true}, {0, -4, true}, {3, 3, false}}},
      {"asterisk", 3, {{4, 0, true}, {3, 3, true}, {-3, 3, true}}},
      {"circle", 4, {{4, 0, true}, {0, -4, true}, {0, 0, false}}},
      {"cross", 5, {{3, 3, true}, {-3, -3, true}, {4, 0, false}, {0, 0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played p;
    // The caches are new for each case, so the first marker asked for gets slot 1. A size of 9
    // reaches 4 units to each side of the centre: 4 + 1 + 4.
    const int slot = GetMarkerSlot(p.bundles, {c.type, 9, kGreen}, kColourScreen, &p.builder());
    ASSERT_EQ(slot, 1);
    const PpPoint points[] = {{40, 40}, {120, 120}};
    // Covers the symbols and not just their centres: 40 - 4 = 36 and 120 + 4 = 124.
    const PpRect rect = {36, 36, 124, 124};
    ASSERT_EQ(p.builder().Append(kPpPolymarker, static_cast<uint8_t>(slot), rect, PpEncodePoints(points)),
              kPpOk);
    Canvas canvas(200, 200);
    EXPECT_EQ(p.Play(canvas), 0);
    for (const PpPoint& at : points) {
      for (const Pixel& px : c.pixels) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << " offset " << px.dx << "," << px.dy);
        EXPECT_EQ(canvas.at(at.x + px.dx, at.y + px.dy), px.set ? kGreen : kWhite);
      }
    }
  }
}

TEST(PagePicturePlayer, ClosedArcsAreChordsOrPiesByCloseType) {
  // A quarter from east to north of the circle in (0, 0, 100, 100): the pie
  // reaches the centre, the chord stops at the line between the end points.
  struct Case {
    const char* name;
    uint8_t opcode;
    int16_t close;
    // Expected at (55, 40). The chord between the end points (100, 50) and (50, 0) is the line y =
    // x - 50, which passes x 55 at y 5; 40 is below that, on the centre's side, so the pie covers
    // the pixel and the chord does not. (80, 25) is above the line, where y would be 30, and is
    // red in both.
    COLORREF inPieOnly;
  };
  const Case cases[] = {
      {"filled pie", kPpClosedArcFilled, kPpClosePie, kRed},
      {"filled chord", kPpClosedArcFilled, kPpCloseChord, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played p;
    const uint8_t brush = p.Brush(kRed);
    // The offset constants count from the start of the record, but a payload begins after the
    // common fields, so the common size is subtracted from each offset.
    std::vector<uint8_t> payload(kPpFilledArcPenOffset + 1 - kPpCommonSize, 0);
    const auto put = [&](std::size_t offset, int16_t v) {
      PpPut16(payload, offset - kPpCommonSize, static_cast<uint16_t>(v));
    };
    const int16_t fields[] = {0, 0, 100, 100, 100, 50, 50, 0};  // rectangle again, start, end
    for (std::size_t i = 0; i < 8; ++i) put(kPpCommonSize + 2 * i, fields[i]);
    put(kPpFilledArcCloseOffset, c.close);
    payload[kPpFilledArcPenOffset - kPpCommonSize] = kNullPenSlot;
    ASSERT_EQ(p.builder().Append(c.opcode, brush, {0, 0, 100, 100}, payload), kPpOk);
    Canvas canvas(200, 200);
    EXPECT_EQ(p.Play(canvas), 0);
    EXPECT_EQ(canvas.at(80, 25), kRed);
    EXPECT_EQ(canvas.at(55, 40), c.inPieOnly);
    EXPECT_EQ(canvas.at(30, 70), kWhite);
  }
}

TEST(PagePicturePlayer, OutlinesAndSegmentsUseTheirPen) {
  Played p;
  const uint8_t red = p.Pen(kRed);
  // The slanted edge keeps x + y at 70, so (35, 35) lies on it, while (20, 20), with a sum of 40,
  // lies inside.
  const PpPoint triangle[] = {{10, 10}, {60, 10}, {10, 60}};
  ASSERT_EQ(AppendPoints(p.builder(), kPpPolygonOutline, red, triangle), kPpOk);
  // A segment has no payload: its line is one side of the record's rectangle. That rectangle has
  // no height here, and no width in the next record, yet both must pass the clip test.
  ASSERT_EQ(p.builder().Append(kPpSegmentTop, red, {100, 20, 150, 20}, {}), kPpOk);
  ASSERT_EQ(p.builder().Append(kPpSegmentLeft, red, {100, 100, 100, 150}, {}), kPpOk);
  ASSERT_EQ(p.builder().Append(kPpRectangleOutline, red, {20, 100, 60, 140}, {}), kPpOk);
  Canvas canvas(200, 200);
  EXPECT_EQ(p.Play(canvas), 0);
  EXPECT_EQ(canvas.at(35, 35), kRed);    // the closing edge of the outline
  EXPECT_EQ(canvas.at(20, 20), kWhite);  // not filled
  EXPECT_EQ(canvas.at(120, 20), kRed);
  EXPECT_EQ(canvas.at(100, 120), kRed);
  EXPECT_EQ(canvas.at(20, 120), kRed);
  EXPECT_EQ(canvas.at(40, 120), kWhite);
}

// A user-style pen takes the dash record before its definition, at any
// width, and leaves its gaps unpainted.
TEST(PagePicturePlayer, UserStylePensDrawTheirDashRecord) {
  Played p;
  // Both definitions name slot 0 and are appended directly, without the cache. The dash record has
  // to come first, because the pen definition after it takes its lengths from there.
  ASSERT_EQ(p.builder().Append(kPpDashDef, 0, {}, PpEncodeDashDef({{30, 10}})), kPpOk);
  ASSERT_EQ(p.builder().Append(kPpLinePenDef, 0, {}, PpEncodePenDef({kPenUserStyle, 5, kRed})), kPpOk);
  const PpPoint line[] = {{0, 20}, {160, 20}};
  ASSERT_EQ(AppendPoints(p.builder(), kPpPolyline, 0, line), kPpOk);
  Canvas canvas(200, 200);
  EXPECT_EQ(p.Play(canvas), 0);
  // The pattern repeats every 30 + 10 = 40 units: 45 and 65 fall at 5 and 25 of the second dash,
  // while 35, 75 and 115 all fall at 35, in a gap.
  for (const int x : {5, 25, 45, 65}) EXPECT_EQ(canvas.at(x, 20), kRed) << x;
  for (const int x : {35, 75, 115}) EXPECT_EQ(canvas.at(x, 20), kWhite) << x;
  EXPECT_EQ(canvas.at(5, 22), kRed);  // 5 units wide
}

TEST(PagePicturePlayer, CellArraysAreCopiedInverted) {
  // A 16 x 2 bitmap: the first row set, the second clear.
  const uint8_t rows[] = {0xFF, 0xFF, 0x00, 0x00};
  HBITMAP bitmap = CreateBitmap(16, 2, 1, 1, rows);
  ASSERT_NE(bitmap, nullptr);
  Played p;
  // The handle goes in as 64 bits, and with it the bitmap passes to the picture, so this test must
  // not delete it.
  std::array<uint8_t, 10> payload{};
  PpPut64(payload, kPpHandleOffset - kPpCommonSize, reinterpret_cast<uintptr_t>(bitmap));
  ASSERT_EQ(p.builder().Append(kPpCellArray, 0, {10, 10, 26, 12}, payload), kPpOk);
  Canvas canvas(200, 200);
  // GDI copies a monochrome bitmap with clear bits in the text colour and set bits in the
  // background colour. A plain copy would therefore show the set first row white; black there and
  // white in the second row prove the inversion.
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  SetBkColor(canvas.dc(), kWhite);
  EXPECT_EQ(p.Play(canvas), 0);
  EXPECT_EQ(canvas.at(15, 10), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(15, 11), kWhite);
  // Freeing the picture deletes the bitmap (Played's destructor).
}

namespace {

// Gathers the record types in playing order; returning 1 keeps the enumeration going, where 0
// would end it.
int CALLBACK CollectType(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM types) {
  reinterpret_cast<std::vector<DWORD>*>(types)->push_back(record->iType);
  return 1;
}

}  // namespace

// A metafile keeps each SelectObject call as a record, which makes visible what pixels cannot
// show. For the slots red, red, blue, red there must be no selection between the first two lines
// and exactly one before each of the others.
TEST(PagePicturePlayer, AnUnchangedSlotIsNotSelectedAgain) {
  Played p;
  const uint8_t red = p.Pen(kRed);
  const uint8_t blue = p.Pen(kBlue);
  const PpPoint line[] = {{10, 10}, {50, 10}, {50, 20}};
  for (uint8_t slot : {red, red, blue, red})
    ASSERT_EQ(AppendPoints(p.builder(), kPpPolyline, slot, line), kPpOk);
  HGLOBAL picture = p.End();

  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(PpPlay({dc, kPpMetafile, -1, &p.bundles}, picture, {0, 0, 200, 200}, PpDefaultPlayerTable()), 0);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  std::vector<DWORD> types;
  EnumEnhMetaFile(nullptr, metafile, CollectType, &types, nullptr);
  DeleteEnhMetaFile(metafile);

  // The metafile kind paints the page with the background brush.
  EXPECT_NE(std::find(types.begin(), types.end(), static_cast<DWORD>(EMR_RECTANGLE)), types.end());
  // Positions of the lines among all records. GDI may store a polyline with 16-bit or 32-bit
  // points, so both types count.
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == EMR_POLYLINE16 || types[i] == EMR_POLYLINE) lines.push_back(i);
  ASSERT_EQ(lines.size(), 4u);
  const auto selects = [&](std::size_t from, std::size_t to) {
    return std::count(types.begin() + static_cast<std::ptrdiff_t>(from),
                      types.begin() + static_cast<std::ptrdiff_t>(to), static_cast<DWORD>(EMR_SELECTOBJECT));
  };
  EXPECT_EQ(selects(lines[0], lines[1]), 0);
  EXPECT_EQ(selects(lines[1], lines[2]), 1);
  EXPECT_EQ(selects(lines[2], lines[3]), 1);
}

TEST(PagePicturePlayer, FilledPolygonsInTheirOwnBlockArePlayedAndFreed) {
  const std::vector<PpPoint> square = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  const std::vector<uint8_t> points = PpEncodePoints(square);
  // The block starts with its own size in 2 bytes and the bounds in 8, followed by the points: 10
  // + 4 * 4 = 26 bytes. The inner scope ends the life of the lock before the handle is put into a
  // record.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10 + points.size());
  {
    GlobalLockPtr<uint8_t> lock(block);
    std::span<uint8_t> bytes(lock.get(), 10 + points.size());
    PpPut16(bytes, 0, static_cast<uint16_t>(bytes.size()));
    PpPutRect(bytes, 2, PpBounds(square));
    std::copy(points.begin(), points.end(), bytes.begin() + 10);
  }
  PpBuilder builder(nullptr, 1, 0);
  SetWhitePage(builder);
  Bundles bundles;
  const uint8_t red = static_cast<uint8_t>(GetBrushSlot(bundles, 1, 0, kRed, kColourScreen, &builder));
  std::array<uint8_t, 10> payload{};
  payload[kPpBlockPenOffset - kPpCommonSize] = kNullPenSlot;
  PpPut64(payload, kPpHandleOffset - kPpCommonSize, reinterpret_cast<uintptr_t>(block));
  ASSERT_EQ(builder.Append(kPpPolygonBlock, red, PpBounds(square), payload), kPpOk);
  ASSERT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();
  Canvas canvas(200, 200);
  EXPECT_EQ(PlayInto(canvas, picture, bundles), 0);
  EXPECT_EQ(canvas.at(50, 50), kRed);
  EXPECT_EQ(canvas.at(90, 50), kWhite);

  PpFreeObjects(picture, kPpScreen);
  // Starts at 1 so that a walk that never meets the polygon record fails the check too.
  uint64_t left = 1;
  PpWalk(picture, [&](const PpRecordRef& r) {
    if (r.bytes[0] == kPpPolygonBlock) left = PpGet64(r.bytes, kPpHandleOffset);
    // The walk goes on after false, which it must do to get past the records in front of the
    // polygon.
    return false;
  });
  EXPECT_EQ(left, 0u);  // freed, and not freed twice by a second call
  PpFreePicture(picture, kPpScreen);
  FlushBundles(bundles, nullptr);
}
