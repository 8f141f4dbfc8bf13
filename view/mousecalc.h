// The arithmetic of the page view's mouse handling: the marquee's edge
// patterns and phases, the zoom a double click chooses, and how a marked
// area maps onto one page for copying. Pure logic, no Windows header.
#pragma once

#include <cstdint>
#include <optional>

constexpr int kMarqueePatternCount = 8;

// Row `row` (0 ... 7) of edge pattern `pattern` (0 ... 7): the byte 0x7C
// rotated left by (row - pattern) mod 8 bits. Pattern k + 1 is pattern k
// moved by one pixel, so stepping through them makes the edges run.
constexpr uint8_t MarqueePatternRow(int pattern, int row) {
  const unsigned shift = static_cast<unsigned>(((row - pattern) % 8 + 8) % 8);
  const unsigned byte = 0x7Cu;
  return static_cast<uint8_t>(((byte << shift) | (byte >> ((8 - shift) % 8))) & 0xFFu);
}

// The phase after a timer tick: down (7 after 0) when the corner lies left
// of the anchor, else up (0 after 7), so that the pattern runs along the
// edges the same way round.
constexpr int MarqueeNextPhase(int phase, bool cornerLeftOfAnchor) {
  return cornerLeftOfAnchor ? (phase + 7) % 8 : (phase + 1) % 8;
}

enum class ZoomButton { kLeft, kRight, kMiddle };

struct DoubleClickZoom {
  enum Kind { kNothing, kZoom, kFitWidth } kind = kNothing;
  int percent = 0;          // the new zoom for kZoom
  bool fitToWidth = false;  // the fit-to-width flag afterwards
};

// What a double click does at zoom `percent` with fit to width `fitting`:
// left and middle go between 100 and 400, right halves down to 25, and
// Shift turns fitting to the window's width on (at 100, else back to 100)
// or off (then as the left button).
DoubleClickZoom ChooseDoubleClickZoom(int percent, ZoomButton button, bool shift, bool fitting);

// A corner of the marquee at 32-bit window coordinates, and the view's
// geometry along one axis at the moment of copying.
struct CopyAxis {
  int firstPage;  // the first page along the axis that shows, from 1
  int offset;     // pixels of that page before the drawing area
  int pageSize;   // the scaled page size in pixels
  int pages;      // pages along the axis (columns, or pages per column)
};

struct CopyArea {
  int page;     // absolute page number
  int left;     // within the page, in window pixels at the current zoom
  int top;
  int width;
  int height;
};

// The smallest selection, in pixels along each axis, that is copied.
constexpr int kCopyMinimumSize = 3;

// The part of the page under the selection's top left corner that the
// selection covers, cut one pixel before the page's end where the selection
// runs onto a later page. Empty when the selection is narrower or lower than
// three pixels or its top left lies on no page. `pageOrder` 0 numbers pages
// down each column.
std::optional<CopyArea> MapCopyArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CopyAxis& across,
                                    const CopyAxis& down, int pageOrder, int pageCount);

// A length in pixels as hundredths of a millimetre at `perInch` pixels per
// inch (0 for a device that gives no resolution).
int32_t PixelsToHimetric(int32_t pixels, int perInch);
