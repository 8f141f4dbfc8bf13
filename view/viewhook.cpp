// The marquee record's life and the empty hooks of the mouse handling.
#include "view/viewhook.h"

#include "view/viewdata.h"

void MarqueeCreate(HWND window) {
  if (GetPropA(window, kMarqueeProperty)) return;
  HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMarqueeRecordSize);
  if (!record) {
    ViewErrorBox(kErrAlloc, kFnEvent, __LINE__, "viewclik");
    return;
  }
  if (!SetPropA(window, kMarqueeProperty, record)) GlobalFree(record);
}

void MarqueeFree(HWND window) {
  HGLOBAL record = static_cast<HGLOBAL>(RemovePropA(window, kMarqueeProperty));
  if (record) GlobalFree(record);
}

void MarqueeBeforeScroll(ViewData&, int, int32_t) {}

void MarqueeAfterScroll(ViewData&) {}

bool MouseEvent(ViewData&, UINT, WPARAM, LPARAM) { return false; }
