/*
 * Turns pen, brush and marker definitions into numbered slots, so that drawing code can name a GDI
 * object by a small integer. A lookup first searches the slots in use, then fills a free one, and
 * as a last resort appends the definition to the page picture and returns 0; kSlotFailed means
 * that this did not work either. The slot tables and their counts live in the caller's Bundles,
 * which owns the GDI objects until FlushBundles deletes them. Slot numbers taken before a flush
 * must not be used after it.
 */
#include "cgmint/bundles.h"

#include <algorithm>
#include <vector>

#include "cgmint/bundrule.h"
#include "pagepict/ppstore.h"

// Definitions pass their style numbers to GDI and take them back by plain casts, so the constants
// must equal GDI's own.
static_assert(kPenSolid == PS_SOLID && kPenDot == PS_DOT && kPenDashDotDot == PS_DASHDOTDOT &&
              kPenNull == PS_NULL && kPenUserStyle == PS_USERSTYLE);
static_assert(kBrushSolid == BS_SOLID && kBrushHollow == BS_HOLLOW && kBrushHatched == BS_HATCHED);

namespace {

// The pen as GDI reports it, which is what slots are compared by.
PpPenDef ReportedPen(HPEN pen) {
  LOGPEN log{};
  // On failure the style is -1, which no GDI pen style has, so the slot cannot match a real
  // definition.
  if (!pen || GetObject(pen, sizeof log, &log) != sizeof log) return {-1, 0, 0};
  return {static_cast<int16_t>(log.lopnStyle), static_cast<int16_t>(log.lopnWidth.x), log.lopnColor};
}

PpBrushDef ReportedBrush(HBRUSH brush) {
  LOGBRUSH log{};
  if (!brush || GetObject(brush, sizeof log, &log) != sizeof log) return {-1, 0, 0};
  const auto style = static_cast<int16_t>(log.lbStyle);
  // GDI gives lbHatch a meaning for hatched brushes here; zero for the other styles keeps a stray
  // value from spoiling the comparison.
  return {style, log.lbColor, style == kBrushHatched ? static_cast<int16_t>(log.lbHatch) : int16_t{0}};
}

int AppendDefinition(PpBuilder* picture, uint8_t opcode, std::span<const uint8_t> payload) {
  // Without a picture there is nowhere to put the definition, so a full table then means failure.
  if (!picture) return kSlotFailed;
  return picture->Append(opcode, 0, kPpEverywhere, payload) == kPpOk ? 0 : kSlotFailed;
}

// Finds or creates the pen; `created` receives the slot's pen.
int PenSlot(Bundles& bundles, const PpPenDef& def, uint8_t defOpcode, PpBuilder* picture, HPEN* pen) {
  if (def.style == kPenNull) {
    *pen = BundlePen(bundles, kNullPenSlot);
    return kNullPenSlot;
  }
  // A dashed pen's pattern is not part of its definition: it never takes a
  // slot, so that each dash record stays with its own pen.
  if (def.style == kPenUserStyle) {
    *pen = nullptr;
    return AppendDefinition(picture, defOpcode, PpEncodePenDef(def));
  }
  // Slots count from 1 up to and including pensInUse, so the array index equals the slot number
  // and entry 0 is not searched.
  for (int slot = 1; slot <= bundles.pensInUse; ++slot) {
    if (ReportedPen(bundles.pens[static_cast<std::size_t>(slot)]) == def) {
      *pen = bundles.pens[static_cast<std::size_t>(slot)];
      return slot;
    }
  }
  // The count grows only after GDI has delivered a pen. A full table and a failed creation both
  // fall through to the record in the picture.
  if (bundles.pensInUse < kPenSlots) {
    HPEN created = CreatePenFromDef(def);
    if (created) {
      const int slot = ++bundles.pensInUse;
      bundles.pens[static_cast<std::size_t>(slot)] = created;
      *pen = created;
      return slot;
    }
  }
  *pen = nullptr;
  return AppendDefinition(picture, defOpcode, PpEncodePenDef(def));
}

}  // namespace

HPEN CreatePenFromDef(const PpPenDef& def) { return CreatePen(def.style, def.width, def.colour); }

HPEN CreateDashedPenFromDef(const PpPenDef& def, const PpDashDef& dashes, int deviceKind) {
  if (def.style != kPenUserStyle) return CreatePenFromDef(def);
  const int width = std::max<int>(def.width, 1);
  // A Windows metafile records only the pens of CreatePen: the dashes become
  // the standard dash there.
  if (dashes.lengths.empty() || deviceKind == kPpMetafile)
    return CreatePen(dashes.lengths.empty() || width > 1 ? PS_SOLID : PS_DASH, width, def.colour);
  DWORD lengths[kPpMaxDashes];
  for (std::size_t i = 0; i < dashes.lengths.size(); ++i) lengths[i] = dashes.lengths[i];
  const LOGBRUSH brush = {BS_SOLID, def.colour, 0};
  // A geometric pen can be dashed at any width. Flat caps end each dash at its given length, where
  // round or square ones would reach into the gaps.
  const DWORD style =
      PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | (width > 1 ? PS_JOIN_ROUND : PS_JOIN_MITER);
  return ExtCreatePen(style, static_cast<DWORD>(width), &brush, static_cast<DWORD>(dashes.lengths.size()),
                      lengths);
}

HBRUSH CreateBrushFromDef(const PpBrushDef& def) {
  const LOGBRUSH log = {static_cast<UINT>(def.style), def.colour, static_cast<ULONG_PTR>(def.hatch)};
  return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrushFromDef(const PpPatternDef& def) {
  if (def.width <= 0 || def.height <= 0) return nullptr;
  // A packed DIB: the header, then 32-bit pixels (blue in the low byte)
  // from the top row down. The brush keeps its own copy.
  std::vector<uint32_t> dib((sizeof(BITMAPINFOHEADER) + 3) / 4 + def.colours.size());
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = def.width;
  // A negative height marks the rows as running from the top down.
  header->biHeight = -def.height;
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  uint32_t* pixels = dib.data() + (sizeof(BITMAPINFOHEADER) + 3) / 4;
  for (std::size_t i = 0; i < def.colours.size(); ++i) {
    const uint32_t c = def.colours[i];
    // Swaps red and blue, since a COLORREF has red in its low byte: 0x112233 becomes 0x332211.
    pixels[i] = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
  }
  return CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
}

int GetLinePenSlot(Bundles& bundles, PpPenDef def, BundleDevice device, PpBuilder* picture) {
  HPEN pen = nullptr;
  return PenSlot(bundles, AdjustLinePen(def, device.kind, device.numColors), kPpLinePenDef, picture, &pen);
}

int GetEdgePenSlot(Bundles& bundles, PpPenDef& edge, bool visible, BundleDevice device, PpBuilder* picture) {
  PpPenDef def = AdjustEdgePen(edge, device.kind, device.numColors);
  // Set after the adjustment, so that an invisible edge gets the null pen whatever the device
  // rules chose.
  if (!visible) def.style = kPenNull;
  HPEN pen = nullptr;
  const int slot = PenSlot(bundles, def, kPpEdgePenDef, picture, &pen);
  // The caller's edge is updated to what will be drawn: GDI's own report for a pen in a slot, the
  // adjusted definition when it went into the picture.
  if (slot > 0 && slot != kNullPenSlot)
    edge = ReportedPen(pen);
  else if (slot == 0)
    edge = def;
  return slot;
}

int GetBrushSlot(Bundles& bundles, int16_t interiorStyle, int16_t hatchIndex, uint32_t colour,
                 BundleDevice /*device*/, PpBuilder* picture) {
  const PpBrushDef def = BrushForInterior(interiorStyle, hatchIndex, colour);
  // Every hollow brush draws the same, so all of them share the stock one.
  if (def.style == kBrushHollow) return kNullBrushSlot;
  for (int slot = 1; slot <= bundles.brushesInUse; ++slot) {
    if (ReportedBrush(bundles.brushes[static_cast<std::size_t>(slot)]) == def) return slot;
  }
  if (bundles.brushesInUse < kBrushSlots) {
    if (HBRUSH created = CreateBrushFromDef(def)) {
      const int slot = ++bundles.brushesInUse;
      bundles.brushes[static_cast<std::size_t>(slot)] = created;
      return slot;
    }
  }
  return AppendDefinition(picture, kPpBrushDef, PpEncodeBrushDef(def));
}

int GetMarkerSlot(Bundles& bundles, PpMarkerDef def, BundleDevice /*device*/, PpBuilder* picture) {
  // Markers have no GDI object behind them, so the stored definitions are compared directly and a
  // free slot cannot fail to fill.
  for (int slot = 1; slot <= bundles.markersInUse; ++slot) {
    if (bundles.markers[static_cast<std::size_t>(slot)] == def) return slot;
  }
  if (bundles.markersInUse < kMarkerSlots) {
    const int slot = ++bundles.markersInUse;
    bundles.markers[static_cast<std::size_t>(slot)] = def;
    return slot;
  }
  return AppendDefinition(picture, kPpMarkerDef, PpEncodeMarkerDef(def));
}

// The table keeps ownership of the pen, so callers must not delete it. Slot 0 and numbers beyond
// those in use give null.
HPEN BundlePen(const Bundles& bundles, int slot) {
  if (slot == kNullPenSlot) return static_cast<HPEN>(GetStockObject(NULL_PEN));
  if (slot < 1 || slot > bundles.pensInUse) return nullptr;
  return bundles.pens[static_cast<std::size_t>(slot)];
}

HBRUSH BundleBrush(const Bundles& bundles, int slot) {
  if (slot == kNullBrushSlot) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (slot < 1 || slot > bundles.brushesInUse) return nullptr;
  return bundles.brushes[static_cast<std::size_t>(slot)];
}

void FlushBundles(Bundles& bundles, HDC dc, bool keepFonts) {
  // GDI does not delete a pen or brush that is still selected into a device context, so stock
  // objects take their place first.
  if (dc) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  }
  // Objects are deleted on every device kind: the slots are emptied, and an
  // object no slot names could never be deleted later.
  for (HPEN& pen : bundles.pens) {
    if (pen) DeleteObject(pen);
    pen = nullptr;
  }
  for (HBRUSH& brush : bundles.brushes) {
    if (brush) DeleteObject(brush);
    brush = nullptr;
  }
  bundles.pensInUse = bundles.brushesInUse = bundles.markersInUse = 0;
  // The font slots and text states stay valid together with their counts; only pens, brushes and
  // markers start afresh.
  if (keepFonts) return;
  for (FontSlot& font : bundles.fonts) {
    if (font.font) DeleteObject(font.font);
    font = {};
  }
  bundles.fontsInUse = bundles.textStatesInUse = 0;
}
