/*
 * Finds or assigns a numbered slot for each pen, brush, marker and text state a picture uses, and
 * turns pen and brush slots back into definitions. A lookup adjusts the definition, then searches
 * the matching cache in `DefinitionSlots`. When the cache is full, it appends the definition to
 * the picture and returns 0, the slot that stands for the latest definition record. Slots are
 * never freed or overwritten here, so numbers already handed out stay valid.
 */
#include "cgmint/defslots.h"

#include <algorithm>

namespace {

int AppendDefinition(PpSink& picture, uint8_t opcode, std::span<const uint8_t> payload) {
  return picture.Append(opcode, 0, kPpEverywhere, payload) == kPpOk ? 0 : kSlotFailed;
}

// The slot of `def` among the first `inUse` of `cache`, taking a new one
// while there is room; 0 when the cache is full.
template <class T, std::size_t N>
int FindOrAdd(std::array<T, N>& cache, int& inUse, const T& def) {
  for (int slot = 1; slot <= inUse; ++slot) {
    if (cache[static_cast<std::size_t>(slot)] == def) return slot;
  }
  // Entry 0 is never filled, so an array of N holds N - 1 definitions: with N = 9, an `inUse` of 7
  // still yields slot 8, while 8 returns 0.
  if (inUse + 1 >= static_cast<int>(N)) return 0;
  cache[static_cast<std::size_t>(++inUse)] = def;
  return inUse;
}

int PenSlot(DefinitionSlots& slots, const PpPenDef& def, uint8_t defOpcode, PpSink& picture) {
  if (def.style == kPenNull) return kNullPenSlot;
  // A dashed pen's pattern is not part of its definition: it never takes a
  // slot, so that each dash record stays with its own pen.
  if (def.style == kPenUserStyle) return AppendDefinition(picture, defOpcode, PpEncodePenDef(def));
  if (const int slot = FindOrAdd(slots.pens, slots.pensInUse, def)) return slot;
  return AppendDefinition(picture, defOpcode, PpEncodePenDef(def));
}

}  // namespace

int DefLinePenSlot(DefinitionSlots& slots, PpPenDef def, int deviceKind, int numColors, PpSink& picture) {
  return PenSlot(slots, AdjustLinePen(def, deviceKind, numColors), kPpLinePenDef, picture);
}

int DefEdgePenSlot(DefinitionSlots& slots, PpPenDef& edge, bool visible, int deviceKind, int numColors,
                   PpSink& picture) {
  PpPenDef def = AdjustEdgePen(edge, deviceKind, numColors);
  // Set after the adjustment, so that `PenSlot` returns the null pen before it touches the cache
  // or the picture.
  if (!visible) def.style = kPenNull;
  const int slot = PenSlot(slots, def, kPpEdgePenDef, picture);
  // Slot 0 updates `edge` as well, because the appended record holds this same adjusted pen.
  if (slot >= 0 && slot != kNullPenSlot) edge = def;
  return slot;
}

int DefBrushSlot(DefinitionSlots& slots, int16_t interiorStyle, int16_t hatchIndex, uint32_t colour,
                 PpSink& picture) {
  const PpBrushDef def = BrushForInterior(interiorStyle, hatchIndex, colour);
  // Every hollow brush draws the same, so all of them share the null one.
  if (def.style == kBrushHollow) return kNullBrushSlot;
  if (const int slot = FindOrAdd(slots.brushes, slots.brushesInUse, def)) return slot;
  return AppendDefinition(picture, kPpBrushDef, PpEncodeBrushDef(def));
}

int DefMarkerSlot(DefinitionSlots& slots, PpMarkerDef def, PpSink& picture) {
  if (const int slot = FindOrAdd(slots.markers, slots.markersInUse, def)) return slot;
  return AppendDefinition(picture, kPpMarkerDef, PpEncodeMarkerDef(def));
}

int DefTextStateSlot(DefinitionSlots& slots, int16_t fontIndex, int16_t height, const PpTextState& state,
                     std::span<const uint8_t> definition, PpSink& picture) {
  int fontSlot = 0;
  for (int slot = 1; slot <= slots.fontsInUse && fontSlot == 0; ++slot) {
    const DefinitionFont& f = slots.fonts[static_cast<std::size_t>(slot)];
    if (f.fontIndex == fontIndex && f.height == height) fontSlot = slot;
  }
  if (fontSlot == 0 && slots.fontsInUse < kFontSlots) {
    // The font keeps this slot even if no text state slot is left below.
    fontSlot = ++slots.fontsInUse;
    // The offset counts from the start of a record, whose opcode and slot bytes the payload lacks.
    // The minimum keeps `subspan` in range when the definition is short.
    const std::span<const uint8_t> font = definition.subspan(std::min(definition.size(), kPpTextDefFontOffset - 2));
    slots.fonts[static_cast<std::size_t>(fontSlot)] = {fontIndex, height, PpDecodeLogFont(font)};
  }
  if (fontSlot != 0) {
    PpTextState withFont = state;
    // The font slot becomes part of the encoded bytes that are compared, so equal states in
    // different fonts get separate slots.
    withFont.fontSlot = static_cast<int16_t>(fontSlot);
    if (const int slot = FindOrAdd(slots.textStates, slots.textStatesInUse, PpEncodeTextState(withFont)))
      return slot;
  }
  // No slot left: the record carries the whole definition.
  return picture.Append(kPpTextDef, 0, kPpEverywhere, definition) == kPpOk ? 0 : kSlotFailed;
}

bool DefPen(const DefinitionSlots& slots, int slot, PpPenDef& def) {
  if (slot == kNullPenSlot) {
    def = {kPenNull, 0, 0};
    return true;
  }
  // Slot 0 is refused too: its pen is in a picture record, not in this cache. `def` is then left
  // unchanged.
  if (slot < 1 || slot > slots.pensInUse) return false;
  def = slots.pens[static_cast<std::size_t>(slot)];
  return true;
}

bool DefBrush(const DefinitionSlots& slots, int slot, PpBrushDef& def) {
  if (slot == kNullBrushSlot) {
    def = {kBrushHollow, 0, 0};
    return true;
  }
  if (slot < 1 || slot > slots.brushesInUse) return false;
  def = slots.brushes[static_cast<std::size_t>(slot)];
  return true;
}
