// The play loop, slot selection and the routines of the header, end and
// definition records.
#include "pagepict/ppplay.h"

#include <algorithm>

#include "pagepict/ppstore.h"

namespace {

constexpr int kStripMinimum = 3;

// Edges that only touch count as meeting, and the clip is widened by the margin on every side so
// that a thick line whose rectangle lies just outside still gets drawn. With clip.right 100 and a
// margin of 5, a record starting at x 105 is played and one starting at 106 is skipped.
bool Meets(const PpRect& r, const RECT& clip, int margin) {
  return r.left <= clip.right + margin && r.right >= clip.left - margin && r.top <= clip.bottom + margin &&
         r.bottom >= clip.top - margin;
}

// Light grey right of and below the picture, so that the reader sees where
// the page ends; each strip is at least a few pixels wide.
void PaintStrips(HDC dc, const PpRect& picture, const RECT& clip) {
  const HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  // With the picture ending at 500 and the clip at 501, the strip runs from 500 to 503 instead of
  // being a single pixel wide. A clip that ends at or before the picture's edge gets no strip on
  // that side.
  const LONG right = std::max<LONG>(clip.right, picture.right + kStripMinimum);
  const LONG bottom = std::max<LONG>(clip.bottom, picture.bottom + kStripMinimum);
  if (clip.right > picture.right) {
    const RECT strip = {picture.right, clip.top, right, bottom};
    FillRect(dc, &strip, grey);
  }
  if (clip.bottom > picture.bottom) {
    const RECT strip = {clip.left, picture.bottom, right, bottom};
    FillRect(dc, &strip, grey);
  }
}

// Deselects and deletes what the play created.
void Finish(PpPlayer& p) {
  HDC dc = p.target.dc;
  // Set by the first clip record only. SelectClipRgn works on a copy of the region, so the saved
  // one is still ours to delete; a null region removes clipping altogether.
  if (p.clipSaved) {
    SelectClipRgn(dc, p.hadClip ? p.savedClip : nullptr);
    if (p.savedClip) DeleteObject(p.savedClip);
    p.savedClip = nullptr;
    p.clipSaved = false;
  }
  // Stock objects take the place of the play's own pens, brushes and font first, because GDI does
  // not properly delete an object that is still selected into a device context.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (p.font0) SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(p.linePen0), static_cast<HGDIOBJ>(p.edgePen0),
                         static_cast<HGDIOBJ>(p.brush0), static_cast<HGDIOBJ>(p.background),
                         static_cast<HGDIOBJ>(p.font0)}) {
    if (object) DeleteObject(object);
  }
  p.linePen0 = p.edgePen0 = nullptr;
  p.brush0 = p.background = nullptr;
  p.font0 = nullptr;
}

COLORREF BackgroundColour(std::span<const uint8_t> header) {
  // The first of the four background bytes is a flag, so the colour starts one byte later. The
  // bytes are indexed directly, so the record must reach at least that far.
  const std::size_t at = kPpHeaderBackgroundOffset;
  return RGB(header[at + 1], header[at + 2], header[at + 3]);
}

// Makes `made` the slot-0 object. It is selected before the old one is
// deleted, so that no selected object is ever deleted.
template <class H>
bool ReplaceZero(HDC dc, H& current, bool& stale, H made) {
  // On failure the old object and the stale mark stay as they were, so the next selection tries
  // again. The caller records the new selection itself.
  if (!made) return false;
  SelectObject(dc, made);
  if (current) DeleteObject(current);
  current = made;
  stale = false;
  return true;
}

}  // namespace

bool PpSelectPen(PpPlayer& p, int slot, PpPenUse use) {
  const bool line = use == PpPenUse::kLine;
  // Slot 0 has separate line and edge pens and so needs two ids. Other slots use their own number
  // for both uses, so switching between line and edge on the same slot selects nothing again.
  const int id = slot != 0 ? slot : line ? PpPlayer::kLineZero : PpPlayer::kEdgeZero;
  if (id == p.selectedPen) return true;
  HPEN pen = nullptr;
  if (slot == 0) {
    HPEN& current = line ? p.linePen0 : p.edgePen0;
    bool& stale = line ? p.linePen0Stale : p.edgePen0Stale;
    // The pen is built at first use, not when its definition arrives, so definitions that are
    // replaced before anything is drawn create no GDI object.
    if (stale || !current) {
      HPEN made = CreateDashedPenFromDef(line ? p.lineDef : p.edgeDef, line ? p.lineDashes : p.edgeDashes,
                                         p.target.deviceKind);
      if (!ReplaceZero(p.target.dc, current, stale, made)) return false;
      p.selectedPen = id;
      return true;
    }
    pen = current;
  } else {
    pen = p.target.bundles ? BundlePen(*p.target.bundles, slot) : nullptr;
  }
  if (!pen) return false;
  SelectObject(p.target.dc, pen);
  p.selectedPen = id;
  return true;
}

bool PpSelectBrush(PpPlayer& p, int slot) {
  if (slot == p.selectedBrush) return true;
  HBRUSH brush = nullptr;
  if (slot == 0) {
    if (p.brush0Stale || !p.brush0) {
      // A pattern definition sets only the style in brushDef; the pixels are in patternDef, so the
      // style decides which of the two the brush is made from.
      HBRUSH made = p.brushDef.style == kBrushPattern ? CreatePatternBrushFromDef(p.patternDef)
                                                      : CreateBrushFromDef(p.brushDef);
      if (!ReplaceZero(p.target.dc, p.brush0, p.brush0Stale, made)) return false;
      p.selectedBrush = 0;
      return true;
    }
    brush = p.brush0;
  } else {
    brush = p.target.bundles ? BundleBrush(*p.target.bundles, slot) : nullptr;
  }
  if (!brush) return false;
  SelectObject(p.target.dc, brush);
  p.selectedBrush = slot;
  return true;
}

std::span<const POINT> PpRecordPoints(PpPlayer& p, std::span<const uint8_t> record, std::size_t offset) {
  // The result views the player's own buffer, so it holds only until the next call.
  p.points.clear();
  for (const PpPoint& point : PpDecodePoints(record, offset)) p.points.push_back({point.x, point.y});
  return p.points;
}

int PpPlayHeader(PpPlayer& p, std::span<const uint8_t> record) {
  HDC dc = p.target.dc;
  const PpHeader header = PpDecodeHeader(record);
  const COLORREF colour = BackgroundColour(record);
  p.options = header.options;
  p.pictureNumber = header.pictureNumber;
  if (p.target.deviceKind == kPpScreen) {
    p.savedBackground = GetBkColor(dc);
    p.restoreBackground = true;
  }
  // A monochrome device keeps its own background.
  if (p.target.numColors == 1 || p.background) return 0;
  p.background = CreateSolidBrush(colour);
  if (!p.background) return 0;
  SetBkColor(dc, colour);
  const RECT area = {header.rect.left, header.rect.top, header.rect.right, header.rect.bottom};
  // A screen is filled directly and a metafile gets a rectangle drawn with the background brush;
  // for a printer only the background colour is set.
  if (p.target.deviceKind == kPpScreen) {
    FillRect(dc, &area, p.background);
  } else if (p.target.deviceKind == kPpMetafile) {
    SelectObject(dc, p.background);
    // The background brush was selected behind PpSelectBrush's back, so the remembered slot is
    // cleared; otherwise the next shape of that slot would be filled with the background.
    p.selectedBrush = PpPlayer::kNone;
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
  }
  return 0;
}

int PpPlayEnd(PpPlayer& p, std::span<const uint8_t> /*record*/) {
  if (p.restoreBackground) SetBkColor(p.target.dc, p.savedBackground);
  // Non-zero, unlike the other routines here, which is how PpPlay's callback tells the walk that
  // the picture has ended.
  return 1;
}

int PpPlayClip(PpPlayer& p, std::span<const uint8_t> record) {
  HDC dc = p.target.dc;
  if (!p.clipSaved) {
    p.savedClip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn gives 1 only when the device context has a clip region. The caller's region is
    // taken once, before the first change, so later clip records do not save a clip set by the
    // play.
    p.hadClip = p.savedClip && GetClipRgn(dc, p.savedClip) == 1;
    p.clipSaved = true;
  }
  // Each clip record replaces the one before: back to the caller's clip,
  // then cut to the rectangle (in logical units; its edges are included).
  SelectClipRgn(dc, p.hadClip ? p.savedClip : nullptr);
  const PpClipDef clip = PpDecodeClipDef(record);
  // GDI leaves out the right and bottom edges, hence the added 1: a right edge of 20 is passed as
  // 21 so that pixel 20 is still drawn.
  if (clip.on) IntersectClipRect(dc, clip.rect.left, clip.rect.top, clip.rect.right + 1, clip.rect.bottom + 1);
  return 0;
}

int PpPlayDefinition(PpPlayer& p, std::span<const uint8_t> record) {
  switch (record[0]) {
    case kPpBrushDef:
      p.brushDef = PpDecodeBrushDef(record);
      p.brush0Stale = true;
      // Without this, PpSelectBrush would see slot 0 as already selected and return before looking
      // at the stale mark. A selection of another slot remains valid.
      if (p.selectedBrush == 0) p.selectedBrush = PpPlayer::kNone;
      break;
    case kPpPatternDef:
      p.patternDef = PpDecodePatternDef(record);
      // A record without a pattern leaves a hollow brush.
      p.brushDef = {p.patternDef.width > 0 ? kBrushPattern : kBrushHollow, 0, 0};
      p.brush0Stale = true;
      if (p.selectedBrush == 0) p.selectedBrush = PpPlayer::kNone;
      break;
    case kPpDashDef:
      p.dashDef = PpDecodeDashDef(record);
      break;
    case kPpLinePenDef:
      p.lineDef = PpDecodePenDef(record);
      // The pen keeps its own copy of the dashes, so a later dash record meant for another pen
      // does not alter this one, even if it has not been built yet.
      p.lineDashes = p.dashDef;
      p.linePen0Stale = true;
      if (p.selectedPen == PpPlayer::kLineZero) p.selectedPen = PpPlayer::kNone;
      break;
    case kPpEdgePenDef:
      p.edgeDef = PpDecodePenDef(record);
      p.edgeDashes = p.dashDef;
      p.edgePen0Stale = true;
      if (p.selectedPen == PpPlayer::kEdgeZero) p.selectedPen = PpPlayer::kNone;
      break;
    case kPpMarkerDef:
      p.markerDef = PpDecodeMarkerDef(record);
      if (p.selectedMarker == 0) p.selectedMarker = PpPlayer::kNone;
      break;
    case kPpTextDef: {
      // Opcode and slot are dropped, so offsets in textDef are 2 less than in the record: the font
      // at 18 is found at 16.
      const std::size_t n = std::min(p.textDef.size(), record.size() - 2);
      std::copy_n(record.begin() + 2, n, p.textDef.begin());
      p.font0Stale = true;
      if (p.selectedTextState == 0) p.selectedTextState = PpPlayer::kNone;
      break;
    }
    default:
      break;
  }
  return 0;
}

int PpPlay(const PpPlayTarget& target, HGLOBAL picture, const RECT& clip, const PpPlayerTable& table) {
  PpHeader header;
  if (!target.dc || !PpReadHeader(picture, header)) return -1;
  if (target.deviceKind == kPpScreen) PaintStrips(target.dc, header.rect, clip);

  PpPlayer player;
  player.target = target;
  if (target.deviceKind == kPpMetafile) SetBkMode(target.dc, OPAQUE);
  SetROP2(target.dc, R2_COPYPEN);
  SetTextAlign(target.dc, 0);

  // A negative line width counts as 0, so it cannot shrink the clip and drop visible records.
  const int margin = std::max<int>(header.maxLineWidth, 0);
  const bool whole = PpWalk(picture, [&](const PpRecordRef& r) {
    const uint8_t opcode = r.bytes[0];
    const PpRoutine routine = table[opcode];
    if (!routine) return false;
    // Text records are numbered whether or not they are drawn.
    if (opcode == kPpText || opcode == kPpRotatedText) ++player.textRecord;
    // Records from opcode 36 on skip the test, since later records depend on definitions even when
    // nothing near them is visible.
    if (opcode < kPpFirstDefinition && !Meets(PpGetRect(r.bytes, 2), clip, margin)) return false;
    return routine(player, r.bytes) != 0;
  });
  // Runs after a failed walk too, so the objects made up to that point are released and the
  // caller's clip is put back.
  Finish(player);
  return whole ? 0 : -1;
}
