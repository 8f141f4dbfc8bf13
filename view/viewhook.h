// Where the view meets its mouse handling: the marquee record kept in the
// window property "marquee", the marquee's part in scrolling and painting,
// and the mouse, timer and double-click messages.
#pragma once

#include <windows.h>

#include <cstdint>

struct ViewData;

// A point of the window on a page: the page and the point relative to the
// page's top left; page 0 when no page lies there. Points outside the
// drawing area find no page unless `anywhere` is set, which follows the
// strip of pages past the area's edges.
struct PagePoint {
  int page = 0;
  POINT at{};
};
PagePoint PageUnder(const ViewData& view, POINT point, bool anywhere = false);

// Makes the zero-filled marquee record as the window's "marquee" property
// when there is none. Reports error -9 when it cannot be allocated.
void MarqueeCreate(HWND window);
// Ends the marquee (timer, drawing resources), removes the property and
// frees the record. Does nothing without one.
void MarqueeFree(HWND window);
// Before the content moves `lines` line steps along `axis`: a shown
// rectangle is erased and moved with the content.
void MarqueeBeforeScroll(ViewData& view, int axis, int32_t lines);
// After the uncovered strip is painted: the rectangle is drawn again.
void MarqueeAfterScroll(ViewData& view);
// Around a WM_PAINT: the edges are taken off the screen first, so that the
// content saved under them afterwards is the freshly painted page.
void MarqueeBeforePaint(ViewData& view);
void MarqueeAfterPaint(ViewData& view);
// Mouse, timer and non-client button-up messages of the marquee; true when
// the marquee used the message.
bool MarqueeEvent(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam);
// The fixed selection's corners (anchor x, y, corner x, y in window pixels);
// false while none is shown or it is still being dragged.
bool MarqueeSelection(HWND window, int32_t rect[4]);
// Mouse, timer and double-click messages; true when the view consumed the
// message's meaning (it still goes on to the previous procedure).
bool MouseEvent(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam);
