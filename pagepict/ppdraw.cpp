// Player routines of the drawing records, and the default player table.
#include <algorithm>

#include "pagepict/pagepict.h"
#include "pagepict/ppplay.h"
#include "src/winutil.h"

namespace {

// Target area in device pixels above which a cell array is stretched instead of copied one to one.
// The comparison is strict: 200 x 150 = 30000 is still copied, 201 x 150 = 30150 is stretched.
constexpr int64_t kStretchArea = 30000;

RECT Bounds(std::span<const uint8_t> record) {
  const PpRect r = PpGetRect(record, 2);
  return {r.left, r.top, r.right, r.bottom};
}

// Byte 1 is the pen slot in line and outline records, the brush slot in filled ones and the marker
// slot in a polymarker, so a caller must know its opcode before using it.
uint8_t Slot(std::span<const uint8_t> record) { return record[1]; }

// Text, rotated text and glyph run opcodes keep this entry in the default table.
int Nothing(PpPlayer&, std::span<const uint8_t>) { return 0; }

// A pen that cannot be selected skips the record and still returns 0, as the other drawing
// routines here do, so it is not reported as an error.
int PolylineRecord(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PpSelectPen(p, Slot(record), PpPenUse::kLine)) return 0;
  const std::span<const POINT> points = PpRecordPoints(p, record, kPpPointsOffset);
  Polyline(p.target.dc, points.data(), static_cast<int>(points.size()));
  return 0;
}

// The outline of a polygon is closed: Polyline over the points alone would
// leave out the edge back to the first point.
int PolygonOutline(PpPlayer& p, std::span<const uint8_t> record) {
  // Polygon fills as well as outlines, so the null brush must be selected to leave the interior
  // untouched.
  if (!PpSelectPen(p, Slot(record), PpPenUse::kEdge) || !PpSelectBrush(p, kNullBrushSlot)) return 0;
  const std::span<const POINT> points = PpRecordPoints(p, record, kPpPointsOffset);
  Polygon(p.target.dc, points.data(), static_cast<int>(points.size()));
  return 0;
}

int Segment(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PpSelectPen(p, Slot(record), PpPenUse::kLine)) return 0;
  const RECT r = Bounds(record);
  // The left edge is the preset; kPpSegmentLeft reaches the default case and keeps it, while the
  // other three opcodes replace one or both ends.
  POINT ends[2] = {{r.left, r.top}, {r.left, r.bottom}};
  switch (record[0]) {
    case kPpSegmentTop:
      ends[1] = {r.right, r.top};
      break;
    case kPpSegmentDiagonal:
      ends[1] = {r.right, r.bottom};
      break;
    case kPpSegmentAntiDiagonal:
      ends[0] = {r.left, r.bottom};
      ends[1] = {r.right, r.top};
      break;
    default:
      break;
  }
  Polyline(p.target.dc, ends, 2);
  return 0;
}

int DisjointPolyline(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PpSelectPen(p, Slot(record), PpPenUse::kLine)) return 0;
  // The points are taken in pairs 0-1, 2-3 and so on, so five points give two segments. Testing i
  // + 1 against the size, rather than i against size - 1, keeps an empty list from wrapping
  // around.
  const std::span<const POINT> points = PpRecordPoints(p, record, kPpPointsOffset);
  // A last point without a partner draws nothing.
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) Polyline(p.target.dc, &points[i], 2);
  return 0;
}

enum MarkerType : int16_t { kDot = 1, kPlus = 2, kAsterisk = 3, kCircle = 4, kCross = 5 };

// Draws one marker centred on `at` with the pen and brush already selected in the device context;
// `size` is the full extent, so the arms reach half of it to each side.
void DrawMarker(HDC dc, int16_t type, POINT at, int size) {
  // At least 1, so that a marker of size 0 or 1 still shows.
  const int h = std::max(size / 2, 1);
  const auto line = [&](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, at.x + x0, at.y + y0, nullptr);
    LineTo(dc, at.x + x1, at.y + y1);
  };
  switch (type) {
    case kDot: {
      // The right and bottom of an Ellipse box are exclusive, hence the extra 1: size 24 gives r =
      // 3 and a box from -3 to +4, seven pixels wide and centred.
      const int r = std::max(size / 8, 1);
      Ellipse(dc, at.x - r, at.y - r, at.x + r + 1, at.y + r + 1);
      break;
    }
    case kCircle:
      // Ellipse would fill the circle with the marker's brush. The null brush stays selected on
      // return, and Polymarker takes it out again.
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, at.x - h, at.y - h, at.x + h + 1, at.y + h + 1);
      break;
    case kPlus:
      // LineTo leaves out its end pixel, so each line aims one further: with h = 5 the pixels -5
      // to 5 are drawn and the arms are equally long.
      line(-h, 0, h + 1, 0);
      line(0, -h, 0, h + 1);
      break;
    case kCross:
      line(-h, -h, h + 1, h + 1);
      line(-h, h, h + 1, -h - 1);
      break;
    default:  // asterisk, also for types the device does not know
      line(-h, 0, h + 1, 0);
      line(0, -h, 0, h + 1);
      line(-h, -h, h + 1, h + 1);
      line(-h, h, h + 1, -h - 1);
      break;
  }
}

// Slot 0 draws with the player's own marker definition; other slots index the bundles, up to and
// including markersInUse, and a slot beyond them or without bundles draws nothing.
int Polymarker(PpPlayer& p, std::span<const uint8_t> record) {
  const int slot = Slot(record);
  const Bundles* bundles = p.target.bundles;
  PpMarkerDef def = p.markerDef;
  if (slot != 0) {
    if (!bundles || slot > bundles->markersInUse) return 0;
    def = bundles->markers[static_cast<std::size_t>(slot)];
  }
  p.selectedMarker = slot;
  GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, def.colour));
  GdiObject<HBRUSH> brush(CreateSolidBrush(def.colour));
  if (!pen || !brush) return 0;
  HDC dc = p.target.dc;
  HGDIOBJ oldPen = SelectObject(dc, pen.get());
  HGDIOBJ oldBrush = SelectObject(dc, brush.get());
  for (const POINT& at : PpRecordPoints(p, record, kPpPointsOffset)) {
    SelectObject(dc, brush.get());
    DrawMarker(dc, def.type, at, def.size);
  }
  // The marker's own objects go before they are deleted; the slots that
  // were selected stay selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  return 0;
}

// The brush is not touched when the pen fails, so callers can drop the record on false.
bool PenAndBrush(PpPlayer& p, int pen, int brush) {
  return PpSelectPen(p, pen, PpPenUse::kEdge) && PpSelectBrush(p, brush);
}

// Rectangles, circles and ellipses: outlines with the null brush, filled
// shapes with their brush and the pen slot after the rectangle.
using BoxDraw = BOOL(WINAPI*)(HDC, int, int, int, int);
int Box(PpPlayer& p, std::span<const uint8_t> record, bool filled, BoxDraw draw) {
  // A filled record keeps its brush in byte 1 and its pen after the rectangle; an outline record
  // has its pen in byte 1.
  const int pen = filled ? record[kPpFilledPenOffset] : Slot(record);
  if (!PenAndBrush(p, pen, filled ? Slot(record) : kNullBrushSlot)) return 0;
  const RECT r = Bounds(record);
  draw(p.target.dc, r.left, r.top, r.right, r.bottom);
  return 0;
}

int RectangleRecord(PpPlayer& p, std::span<const uint8_t> record) {
  return Box(p, record, record[0] == kPpRectangleFilled, Rectangle);
}

// Circle and ellipse records are longer than rectangle records, but here too just the opcode, the
// slots and the bounding rectangle are used.
int EllipseRecord(PpPlayer& p, std::span<const uint8_t> record) {
  return Box(p, record, record[0] == kPpCircleFilled || record[0] == kPpEllipseFilled, Ellipse);
}

// The rectangle bounds the whole ellipse, and the two points give the directions from its centre
// where the arc starts and ends; they need not lie on the curve. Arc does not fill, so no brush is
// selected.
int ArcRecord(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PpSelectPen(p, Slot(record), PpPenUse::kLine)) return 0;
  const RECT r = Bounds(record);
  const std::size_t at = kPpArcPointsOffset;
  Arc(p.target.dc, r.left, r.top, r.right, r.bottom, PpGetI16(record, at), PpGetI16(record, at + 2),
      PpGetI16(record, at + 4), PpGetI16(record, at + 6));
  return 0;
}

// Closed arcs are chords for close type 1 and pies otherwise.
void ClosedArc(HDC dc, const RECT& r, std::span<const uint8_t> record, std::size_t points, int16_t close) {
  // Start x, y and end x, y, two bytes each. The offset is a parameter because outline and filled
  // records hold them at different places.
  const int x1 = PpGetI16(record, points), y1 = PpGetI16(record, points + 2);
  const int x2 = PpGetI16(record, points + 4), y2 = PpGetI16(record, points + 6);
  if (close == kPpCloseChord) {
    Chord(dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
  } else {
    Pie(dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
  }
}

int ClosedArcOutline(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PenAndBrush(p, Slot(record), kNullBrushSlot)) return 0;
  ClosedArc(p.target.dc, Bounds(record), record, kPpArcPointsOffset, PpGetI16(record, kPpArcCloseOffset));
  return 0;
}

int ClosedArcFilled(PpPlayer& p, std::span<const uint8_t> record) {
  const int pen = record[kPpFilledArcPenOffset];
  if (!PenAndBrush(p, pen, Slot(record))) return 0;
  const RECT r = Bounds(record);
  const int16_t close = PpGetI16(record, kPpFilledArcCloseOffset);
  ClosedArc(p.target.dc, r, record, kPpFilledArcPointsOffset, close);
  // The second pass draws the outline alone over the filled shape. With the null pen it would draw
  // nothing, so it is left out.
  if (pen != kNullPenSlot && PpSelectBrush(p, kNullBrushSlot))
    ClosedArc(p.target.dc, r, record, kPpFilledArcPointsOffset, close);
  return 0;
}

int PolygonInline(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PenAndBrush(p, record[kPpInlinePolygonPenOffset], Slot(record))) return 0;
  const std::span<const POINT> points = PpRecordPoints(p, record, kPpInlinePolygonPointsOffset);
  Polygon(p.target.dc, points.data(), static_cast<int>(points.size()));
  return 0;
}

// The points block holds its size (uint16), a rectangle and the points.
int PolygonBlock(PpPlayer& p, std::span<const uint8_t> record) {
  if (!PenAndBrush(p, record[kPpBlockPenOffset], Slot(record))) return 0;
  HGLOBAL block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(PpGet64(record, kPpHandleOffset)));
  // The stored size decides how many bytes hold points, since a global block can be larger than
  // was asked for, and the real size caps it. Points start at byte 10, after 2 bytes of size and 8
  // of rectangle.
  const std::size_t blockSize = block ? GlobalSize(block) : 0;
  GlobalLockPtr<uint8_t> lock(block);
  if (!lock) return 0;
  const std::span<const uint8_t> bytes(lock.get(), blockSize);
  const std::size_t used = std::min<std::size_t>(PpGet16(bytes, 0), blockSize);
  const std::span<const POINT> points = PpRecordPoints(p, bytes.first(used), 10);
  Polygon(p.target.dc, points.data(), static_cast<int>(points.size()));
  return 0;
}

int CellArray(PpPlayer& p, std::span<const uint8_t> record) {
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(PpGet64(record, kPpHandleOffset)));
  // GetObject returns the number of bytes it stored, so a handle that is not a bitmap fails the
  // comparison and the record is skipped.
  BITMAP info{};
  if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info) return 0;
  MemoryDC memory(p.target.dc);
  if (!memory.get()) return 0;
  HGDIOBJ old = SelectObject(memory.get(), bitmap);
  const RECT r = Bounds(record);
  // An empty or reversed rectangle still gets one pixel in each direction.
  const int width = std::max<int>(r.right - r.left, 1);
  const int height = std::max<int>(r.bottom - r.top, 1);
  // The whole bitmap is stretched, from its first pixel.
  if (static_cast<int64_t>(width) * height > kStretchArea || p.target.deviceKind == kPpPrinter) {
    StretchBlt(p.target.dc, r.left, r.top, width, height, memory.get(), 0, 0, info.bmWidth, info.bmHeight,
               NOTSRCCOPY);
  } else {
    // Small targets are copied pixel for pixel: a 40 x 30 bitmap in a 100 x 50 rectangle covers
    // just its top left 40 x 30, and a larger bitmap is cut off at the rectangle.
    BitBlt(p.target.dc, r.left, r.top, std::min<int>(width, info.bmWidth),
           std::min<int>(height, info.bmHeight), memory.get(), 0, 0, NOTSRCCOPY);
  }
  // A bitmap can be selected into one device context at a time, so it must leave this one before
  // the next play can select it.
  SelectObject(memory.get(), old);
  return 0;
}

int MarkRecord(PpPlayer& p, std::span<const uint8_t> record) {
  const auto routine =
      reinterpret_cast<PpMarkRoutine>(static_cast<uintptr_t>(PpGet64(record, kPpMarkRoutineOffset)));
  // A removed mark has no routine left.
  if (!routine) return 0;
  const std::span<const uint8_t> rest = record.subspan(kPpMarkDataOffset);
  // The stored count is capped by the bytes really left: a count of 20 with 12 bytes remaining
  // passes 12.
  const std::size_t count = std::min<std::size_t>(PpGet16(record, kPpMarkCountOffset), rest.size());
  const PpRect rect = PpGetRect(record, 2);
  routine(p.target.dc, PpGetI16(record, kPpMarkValueOffset), &rect, static_cast<int>(count), rest.data());
  return 0;
}

// The fill must come first: it gives opcodes without a routine a callable entry, and the
// assignments after it replace the ones that draw or change state.
constexpr PpPlayerTable MakeDefaultTable() {
  PpPlayerTable t{};
  t.fill(Nothing);
  t[kPpEnd] = PpPlayEnd;
  t[kPpPolyline] = PolylineRecord;
  t[kPpSegmentLeft] = t[kPpSegmentTop] = t[kPpSegmentDiagonal] = t[kPpSegmentAntiDiagonal] = Segment;
  t[kPpDisjointPolyline] = DisjointPolyline;
  t[kPpPolymarker] = Polymarker;
  t[kPpPolygonOutline] = PolygonOutline;
  t[kPpPolygonBlock] = PolygonBlock;
  t[kPpCellArray] = CellArray;
  t[kPpMark] = MarkRecord;
  t[kPpRectangleOutline] = t[kPpRectangleFilled] = RectangleRecord;
  t[kPpCircleOutline] = t[kPpCircleFilled] = t[kPpEllipseOutline] = t[kPpEllipseFilled] = EllipseRecord;
  t[kPpArc] = ArcRecord;
  t[kPpClosedArcOutline] = ClosedArcOutline;
  t[kPpClosedArcFilled] = ClosedArcFilled;
  t[kPpPolygonInline] = PolygonInline;
  t[kPpHeader] = PpPlayHeader;
  t[kPpBrushDef] = t[kPpTextDef] = t[kPpLinePenDef] = t[kPpEdgePenDef] = t[kPpMarkerDef] = PpPlayDefinition;
  t[kPpDashDef] = PpPlayDefinition;
  t[kPpPatternDef] = PpPlayDefinition;
  t[kPpClip] = PpPlayClip;
  return t;
}

}  // namespace

const PpPlayerTable& PpDefaultPlayerTable() {
  static constexpr PpPlayerTable kTable = MakeDefaultTable();
  return kTable;
}
