// The interpreter's caches of realised GDI objects ("bundles"), held in the
// interpreter context and referred to by slot number from page picture
// records. When a cache is full, the definition goes into the page picture
// as a definition record instead, and records refer to it with slot 0.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "cgmint/bundrule.h"
#include "pagepict/ppformat.h"

class PpBuilder;


struct FontSlot {
  HFONT font = nullptr;
  int16_t fontIndex = 0;
  int16_t height = 0;
};

// Arrays are indexed by slot number; index 0 is never used.
struct Bundles {
  std::array<HPEN, kPenSlots + 1> pens{};
  int pensInUse = 0;
  std::array<HBRUSH, kBrushSlots + 1> brushes{};
  int brushesInUse = 0;
  std::array<PpMarkerDef, kMarkerSlots + 1> markers{};
  int markersInUse = 0;
  // Fonts and text states are filled by the text module.
  std::array<FontSlot, kFontSlots + 1> fonts{};
  int fontsInUse = 0;
  std::array<std::array<uint8_t, 16>, kTextStateSlots + 1> textStates{};
  int textStatesInUse = 0;
};

// What the colour adjustments depend on.
struct BundleDevice {
  int kind;       // kPpScreen, kPpPrinter or kPpMetafile
  int numColors;  // GetDeviceCaps(NUMCOLORS); -1 means more than 2
};

// Each lookup returns a slot (1 and up), or 0 after appending a definition
// record to `picture`, or kSlotFailed when the picture cannot grow (or is
// null while the cache is full).
int GetLinePenSlot(Bundles& bundles, PpPenDef def, BundleDevice device, PpBuilder* picture);
// `edge` is the current edge attribute set; the pen's actual style, width
// and colour are written back into it. An invisible edge gives the null pen.
int GetEdgePenSlot(Bundles& bundles, PpPenDef& edge, bool visible, BundleDevice device, PpBuilder* picture);
int GetBrushSlot(Bundles& bundles, int16_t interiorStyle, int16_t hatchIndex, uint32_t colour,
                 BundleDevice device, PpBuilder* picture);
int GetMarkerSlot(Bundles& bundles, PpMarkerDef def, BundleDevice device, PpBuilder* picture);

// The GDI object of a slot: cached slots and the stock null pen and brush;
// null for an empty or unknown slot.
HPEN BundlePen(const Bundles& bundles, int slot);
HBRUSH BundleBrush(const Bundles& bundles, int slot);

// Selects the stock null pen and brush and the default font into `dc` (if
// given), then deletes every cached pen and brush and, unless `keepFonts`
// (the printer between pages), every font, and empties those slots.
void FlushBundles(Bundles& bundles, HDC dc, bool keepFonts = false);

// GDI objects for a definition; the caller owns them.
HPEN CreatePenFromDef(const PpPenDef& def);
// The pen of a definition; one of the user style is dashed by `dashes` (a
// geometric pen with flat ends) on the screen and on paper.
HPEN CreateDashedPenFromDef(const PpPenDef& def, const PpDashDef& dashes, int deviceKind);
HBRUSH CreateBrushFromDef(const PpBrushDef& def);
// A brush of the pattern's device pixels (null for an empty pattern).
HBRUSH CreatePatternBrushFromDef(const PpPatternDef& def);
