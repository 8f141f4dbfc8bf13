// The object caches of the native display pass: the same slots as the GDI
// caches of bundles.h, holding the definitions themselves, since a Cairo
// player makes its pens and brushes from definitions at each use. A lookup
// returns a slot (1 and up, or the null pen or brush), 0 after appending a
// definition record to `picture`, or kSlotFailed.
#pragma once

#include <array>
#include <cstdint>

#include "cgmint/bundrule.h"
#include "pagepict/ppformat.h"
#include "pagepict/pplogfont.h"
#include "pagepict/ppsink.h"

struct DefinitionFont {
  int16_t fontIndex = 0;
  int16_t height = 0;
  PpLogFont font;  // what the player draws with
};

struct DefinitionSlots {
  std::array<PpPenDef, kPenSlots + 1> pens{};
  int pensInUse = 0;
  std::array<PpBrushDef, kBrushSlots + 1> brushes{};
  int brushesInUse = 0;
  std::array<PpMarkerDef, kMarkerSlots + 1> markers{};
  int markersInUse = 0;
  std::array<DefinitionFont, kFontSlots + 1> fonts{};
  int fontsInUse = 0;
  std::array<std::array<uint8_t, kPpTextStateSize>, kTextStateSlots + 1> textStates{};
  int textStatesInUse = 0;
};

int DefLinePenSlot(DefinitionSlots& slots, PpPenDef def, int deviceKind, int numColors, PpSink& picture);
// An invisible edge gives the null pen; a visible one writes the pen it
// stands for back into `edge`.
int DefEdgePenSlot(DefinitionSlots& slots, PpPenDef& edge, bool visible, int deviceKind, int numColors,
                   PpSink& picture);
int DefBrushSlot(DefinitionSlots& slots, int16_t interiorStyle, int16_t hatchIndex, uint32_t colour,
                 PpSink& picture);
int DefMarkerSlot(DefinitionSlots& slots, PpMarkerDef def, PpSink& picture);
// The text state of font `fontIndex` at `height`; `definition` is the
// payload of a text definition record (text state, logical font, colour)
// for when no slot is left.
int DefTextStateSlot(DefinitionSlots& slots, int16_t fontIndex, int16_t height, const PpTextState& state,
                     std::span<const uint8_t> definition, PpSink& picture);

// The pen, brush and text state of a slot as a record names them; false
// for an empty or unknown slot. The null pen and brush have their own
// definitions (style 5 and hollow).
bool DefPen(const DefinitionSlots& slots, int slot, PpPenDef& def);
bool DefBrush(const DefinitionSlots& slots, int slot, PpBrushDef& def);
