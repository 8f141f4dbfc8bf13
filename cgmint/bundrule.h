// Rules that turn the current attribute values into the definitions of the
// GDI object caches: colour adjustments for the device and the brush style
// of an interior style. Kept free of Windows so that they are tested
// natively.
#pragma once

#include <cstdint>

#include "pagepict/ppformat.h"

// GDI pen and brush styles, as the definition records carry them.
constexpr int16_t kPenSolid = 0;
constexpr int16_t kPenDot = 2;
constexpr int16_t kPenDashDotDot = 4;
constexpr int16_t kPenNull = 5;
// A pen dashed by the dash pattern definition record before it.
constexpr int16_t kPenUserStyle = 7;
constexpr int16_t kBrushSolid = 0;
constexpr int16_t kBrushHollow = 1;
constexpr int16_t kBrushHatched = 2;
// A pattern brush: the pattern of the last pattern definition record.
constexpr int16_t kBrushPattern = 3;

// Slots of the caches, which records name by number.
constexpr int kPenSlots = 11;
constexpr int kNullPenSlot = 12;
constexpr int kBrushSlots = 4;
constexpr int kNullBrushSlot = 6;
constexpr int kMarkerSlots = 9;
constexpr int kFontSlots = 9;
constexpr int kTextStateSlots = 19;
// Returned by the lookups when the page picture cannot take a definition.
constexpr int kSlotFailed = -1;

constexpr uint32_t kColourBlack = 0x000000;
constexpr uint32_t kColourWhite = 0xFFFFFF;

// True for devices that show more than two colours; GetDeviceCaps(NUMCOLORS)
// answers -1 on true-colour displays.
constexpr bool HasManyColours(int numColors) { return numColors == -1 || numColors > 2; }

// Pen style for a line type (1 solid .. 5 dash-dot-dot; others solid).
int16_t PenStyleForLineType(int16_t lineType);

// Adjusts a line pen definition for the device, so that light lines stay
// visible on the white page: light colours become a mid grey on colour
// screens and printers, and on a 2-colour screen every colour other than
// black and white becomes black with a dotted style.
PpPenDef AdjustLinePen(PpPenDef def, int deviceKind, int numColors);
// The same for edge pens, which on a 2-colour screen turn light colours
// into the 7F7F7F grey instead of a dotted line.
PpPenDef AdjustEdgePen(PpPenDef def, int deviceKind, int numColors);

// Brush definition for an interior style (0 hollow, 1 solid, 2 pattern,
// 3 hatch, 4 empty), hatch index and fill colour.
PpBrushDef BrushForInterior(int16_t interiorStyle, int16_t hatchIndex, uint32_t colour);
