// Creation and destruction of the page view, and the layout of its child
// windows.
#include <algorithm>

#include "view/viewdata.h"
#include "view/viewhook.h"

namespace {

// Attaches a page view to an existing window and takes it off again. VW_CREATE fills a movable
// global block with the view record, makes the child windows at zero size, replaces the window
// procedure and publishes the handle as the kViewProperty window property, through which the event
// procedure finds the record. Placement waits: layoutPending makes the first message handled by
// the event procedure lead to LayoutChildren. VW_DESTROY unhooks the window before it runs the
// owner's callbacks, destroys the children and frees the block.
constexpr const char* kModule = "viewinit";

HWND MakeChild(HWND parent, HINSTANCE instance, const char* className, const char* text, DWORD style,
               int id) {
  // For a WS_CHILD window the menu argument carries the child id. Position and size stay zero
  // until LayoutChildren moves the window.
  return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// Taking the member by reference lets it be cleared here, so a second call does nothing and
// children that were never made are skipped.
void DestroyChild(HWND& child) {
  if (child) DestroyWindow(child);
  child = nullptr;
}

void DestroyChildren(ViewData& view) {
  DestroyChild(view.sizeBox);
  DestroyChild(view.bar[kHorizontal]);
  DestroyChild(view.bar[kVertical]);
  DestroyChild(view.pageNumberWindow);
}

// Makes the wanted child windows; returns 0 or the error number.
int MakeChildren(ViewData& view, bool verticalBar, bool horizontalBar, bool pageNumberWindow) {
  // The first failure returns at once and leaves the children made so far in the record; the
  // caller removes them with DestroyChildren.
  if (pageNumberWindow) {
    view.pageNumberWindow =
        MakeChild(view.window, view.instance, "STATIC", "No Current Document", WS_BORDER, kViewPageNumberId);
    if (!view.pageNumberWindow) return kErrChildBottom;
  }
  if (horizontalBar) {
    view.bar[kHorizontal] = MakeChild(view.window, view.instance, "scrollbar", nullptr, SBS_HORZ, kViewHorizontalBarId);
    if (!view.bar[kHorizontal]) return kErrChildBottom;
  }
  if (verticalBar) {
    // The size box comes only with the vertical bar; a horizontal bar alone gets none.
    view.sizeBox = MakeChild(view.window, view.instance, "scrollbar", nullptr,
                             SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN | WS_TABSTOP, kViewSizeBoxId);
    if (!view.sizeBox) return kErrChildRight;
    view.bar[kVertical] = MakeChild(view.window, view.instance, "scrollbar", nullptr, SBS_VERT, kViewVerticalBarId);
    if (!view.bar[kVertical]) return kErrChildRight;
  }
  return 0;
}

void FillRecord(ViewData& view, HINSTANCE instance, HWND window, int pageCount, int pagesPerColumn,
                int pageOrder, int pageWidth, int pageHeight, int verticalStep, int horizontalStep) {
  view.window = window;
  view.instance = instance;
  view.pageCount = std::max(pageCount, 0);
  // A column length of 0 or less would divide by zero below; it is taken
  // as one column of all pages.
  int perColumn = pagesPerColumn > 0 ? pagesPerColumn : view.pageCount;
  view.pagesPerColumn = std::min(view.pageCount, perColumn);
  // The division rounds up so that a partly filled last column counts: 10 pages at 4 per column
  // give (10 + 3) / 4 = 3 columns. With no pages both counts are 0, and the first branch avoids
  // the division.
  view.columnCount = view.pagesPerColumn >= view.pageCount
                         ? 1
                         : (view.pageCount + view.pagesPerColumn - 1) / view.pagesPerColumn;
  view.pageOrder = static_cast<int16_t>(pageOrder != 0);
  if (pageWidth <= 1) pageWidth = kViewDefaultPageWidth;
  if (pageHeight <= 1) pageHeight = kViewDefaultPageHeight;
  view.axis[kVertical].lineStep = verticalStep > 0 ? verticalStep : kViewDefaultLineStep;
  view.axis[kHorizontal].lineStep = horizontalStep > 0 ? horizontalStep : kViewDefaultLineStep;
  view.cacheSize = kViewCacheSize;
  // Scrolling writes the status text only when the page differs from this value; -1 is no page
  // number, so the first scroll writes it.
  view.pageShown = -1;
  GetClientRect(window, &view.client);
  view.clientAtCreation = view.client;
  view.zoom = kFixedOne;
  view.baseExtent = {0, 0, pageWidth, pageHeight};
  view.scaledExtent = view.baseExtent;
  // A provisional area for the first RecomputeScrollBars; LayoutChildren replaces it, without the
  // one-pixel inset at the left and top.
  view.drawArea = {view.client.left + 1, view.client.top + 1, view.client.right - kViewBarStrip,
                   view.client.bottom - kViewBarStrip};
}

}  // namespace

ViewHandle VW_CREATE(HINSTANCE instance, HWND window, int verticalBar, int horizontalBar,
                     int pageNumberWindow, int pageCount, int pagesPerColumn, int pageOrder,
                     int pageWidth, int pageHeight, int verticalStep, int horizontalStep,
                     PfnStatusText statusText, PfnOverlay overlay,
                     PfnReleaseObjects releaseObjects, PfnClose close, PfnDrawPage drawPage,
                     PfnSetTransform setTransform, PfnMarginAction marginAction,
                     const RECT* margin, PfnPageQuery pageQuery, void* userData) {
  // Set before the first check, so that the error boxes below look up their texts in this
  // instance.
  ViewErrorInstance(instance);
  if (!window) {
    ViewErrorBox(kErrNoWindow, kFnCreate, __LINE__, kModule);
    return nullptr;
  }
  if (!drawPage) {
    ViewErrorBox(kErrNoProcedure, kFnCreate, __LINE__, kModule);
    return nullptr;
  }
  // A view left on the window is destroyed, not only unhooked: its
  // procedure would stay in the chain and hand every message to the new
  // view a second time, and back to itself without end.
  if (HANDLE old = GetPropA(window, kViewProperty)) VW_DESTROY(static_cast<ViewHandle>(old));
  // VW_DESTROY returns early when it cannot lock the old record and then leaves the property in
  // place; this removes it in that case too.
  RemovePropA(window, kViewProperty);
  GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData)));
  if (!block) {
    ViewErrorBox(kErrAlloc, kFnCreate, __LINE__, kModule);
    return nullptr;
  }
  ViewLock view(block.get());
  if (!view) {
    ViewErrorBox(kErrLock, kFnCreate, __LINE__, kModule);
    return nullptr;
  }
  *view = ViewData{};
  FillRecord(*view, instance, window, pageCount, pagesPerColumn, pageOrder, pageWidth, pageHeight,
             verticalStep, horizontalStep);
  view->statusText = statusText;
  view->overlay = overlay;
  view->releaseObjects = releaseObjects;
  view->close = close;
  view->drawPage = drawPage;
  view->setTransform = setTransform;
  view->marginAction = marginAction;
  view->pageQuery = pageQuery;
  view->userData = userData;
  if (margin) view->margin = *margin;

  // Only the value 1 asks for a child window; other nonzero values do not. The window is not
  // hooked yet, so a failure has only the children to undo.
  if (int error = MakeChildren(*view, verticalBar == 1, horizontalBar == 1, pageNumberWindow == 1)) {
    DestroyChildren(*view);
    ViewErrorBox(error, kFnCreate, __LINE__, kModule);
    return nullptr;
  }
  RecomputeScrollBars(*view);
  if (view->setTransform)
    view->setTransform(view->userData, view->cacheSize, view->cache, 0, 0, view->baseExtent.right,
                       view->baseExtent.bottom, kFixedOne);
  {
    WindowDC dc(window);
    view->savedState = dc.get() ? SaveDC(dc.get()) : 0;
  }
  // The event procedure tests this on each message it handles: it creates the marquee record and
  // lays out the children, except on WM_SIZE, where OnSize does the layout.
  view->layoutPending = 1;
  view->eventProcedure = VW_HANDLEMS_EVENT;
  view->previousProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(view->eventProcedure)));
  if (!view->previousProcedure) {
    DestroyChildren(*view);
    ViewErrorBox(kErrNoProcedure, kFnCreate, __LINE__, kModule);
    return nullptr;
  }
  // Published only after previousProcedure is stored, because a message that finds this property
  // is forwarded to that procedure.
  SetPropA(window, kViewProperty, block.get());
  view.unlock();
  // Ownership passes to the caller; VW_DESTROY is what frees the block.
  return block.release();
}

int VW_DESTROY(ViewHandle handle) {
  if (!handle) return 0;
  ViewLock view(handle);
  if (!view) {
    ViewErrorBox(kErrLock, kFnDestroy, __LINE__, kModule);
    return 0;
  }
  HWND window = view->window;
  // Unhooking comes first: SetFocus and destroying the children can send messages to this window,
  // and these must no longer reach the record being torn down.
  RemovePropA(window, kViewProperty);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(view->previousProcedure));
  if (view->releaseObjects) view->releaseObjects(view->cacheSize, view->cache, view->userData);
  if (view->close) view->close(0);
  SetFocus(window);
  DestroyChildren(*view);
  MarqueeFree(window);
  // The view pointer leads into the block, so the lock is given up before GlobalFree, after the
  // last use of the record.
  view.unlock();
  GlobalFree(handle);
  return 0;
}

void LayoutChildren(ViewData& view) {
  // Moving the children sends messages back to this window; cleared first,
  // the flag keeps them from laying out again inside this layout.
  view.layoutPending = 0;
  GetClientRect(view.window, &view.client);
  const RECT& client = view.client;
  // A third of the client width, but at least the minimum: 900 pixels give 300 unless the minimum
  // is larger.
  view.pageNumberWidth = std::max(static_cast<int>(client.right - client.left) / 3, kViewPageNumberMinWidth);
  // The strips at the right and bottom are kept free even when no bars were made.
  view.drawArea = {client.left, client.top, client.right - kViewBarStrip, client.bottom - kViewBarStrip};
  const RECT& area = view.drawArea;
  if (HWND bar = view.bar[kHorizontal])
    MoveWindow(bar, view.pageNumberWidth, area.bottom, area.right - view.pageNumberWidth, 16, TRUE);
  if (view.pageNumberWindow) MoveWindow(view.pageNumberWindow, 0, area.bottom, view.pageNumberWidth, 16, TRUE);
  if (view.sizeBox)
    MoveWindow(view.sizeBox, area.right, client.bottom - 17, client.right - area.right, 16, TRUE);
  // The bar overlaps the last pixel column of the drawing area and reaches one pixel below its
  // bottom.
  if (HWND bar = view.bar[kVertical]) MoveWindow(bar, area.right - 1, 0, 16, area.bottom + 1, TRUE);
  RecomputeScrollBars(view);
  view.pageShown = -1;
}
