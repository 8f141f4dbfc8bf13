// Where the view meets its mouse handling: the marquee record kept in the
// window property "marquee", the marquee's part in scrolling, and the mouse,
// timer and double-click messages. Until the marquee and click handling
// exist, the record is made and freed and everything else does nothing.
#pragma once

#include <windows.h>

#include <cstdint>

struct ViewData;

// Size of the marquee record block.
constexpr SIZE_T kMarqueeRecordSize = 102;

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
// Mouse, timer and double-click messages; true when the view consumed the
// message's meaning (it still goes on to the previous procedure).
bool MouseEvent(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam);
