// The scroll arithmetic of the page view: line steps per page, the overhang
// that sets each scroll bar's range, the divisor that keeps ranges within the
// 16-bit limit of a scroll bar, the first visible page and its offset, and
// the position each scroll action leads to. Pure logic, no Windows header.
#pragma once

#include <cstdint>

#include "view/fixed.h"

// Up to this many columns or pages per column the overhang is computed in
// 16.16 fixed point; above it in floating point.
constexpr int kFixedPageLimit = 200;
// The largest range a scroll bar takes.
constexpr int32_t kScrollRangeMax = 32767;

// One axis of the view, horizontal or vertical.
struct ScrollAxis {
  int drawSize = 0;          // drawing-area size in pixels
  int pageSize = 0;          // scaled page size in pixels
  int32_t position = 0;      // in line steps
  int32_t last = 0;          // the largest position
  int thumb = 0;             // position / divisor, as the scroll bar shows it
  int range = 0;             // scroll-bar range maximum
  int lineStep = 12;         // pixels per line step
  Fixed linesPerPage = 0;    // scaled page size / line step, 16.16
  int divisor = 1;           // line steps per thumb step, at least 1
  int page = 1;              // page at the position along this axis, from 1
};

// Scaled page size / line step as 16.16; 0 for a line step of 0 or less.
Fixed LinesPerPage(int pageSize, int lineStep);

// How many line steps the strip of `count` pages reaches past the drawing
// area, less one; negative when everything fits.
int32_t Overhang(const ScrollAxis& axis, int count);

// Recomputes the line steps per page, the last position, divisor, range,
// thumb and page of `axis` for `count` pages along it, clamping the
// position into 0 ... last.
void ComputeScrollAxis(ScrollAxis& axis, int count);

// The page at `position` along the axis, from 1.
int PageAtPosition(const ScrollAxis& axis, int32_t position);

struct FirstVisible {
  int page;    // from 1
  int offset;  // pixels of that page above or left of the drawing area
};
FirstVisible FirstVisiblePage(const ScrollAxis& axis);

// How many pages along the axis are at least partly inside the drawing
// area when the first one starts `offset` pixels before it; at most 10.
int VisiblePageCount(const ScrollAxis& axis, int offset);

// The position after a change of zoom: the old position scaled by the new
// overhang over the old last position, truncated; 0 when the old last
// position was 0 or less.
int32_t RescalePosition(int32_t position, int32_t oldLast, int32_t newOverhang);

enum class ScrollAction {
  kNone,
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kThumbPosition,
  kThumbTrack,
  kTab,
  kHome,
  kEnd,
};

// A window's worth of line steps: drawing-area size / line step, rounded.
int32_t LinesPerWindow(const ScrollAxis& axis);

// The position `action` leads to from the axis's position (`thumb` for the
// thumb actions), within 0 ... last. Thumb tracking gives the tracked
// position, which the view only uses to name the page.
int32_t ScrollTarget(const ScrollAxis& axis, ScrollAction action, int thumb);

// A wide 16.16 value to the nearest integer, halves away from zero, as
// FixToInt does for 32-bit values.
int64_t RoundFixed(int64_t value);
