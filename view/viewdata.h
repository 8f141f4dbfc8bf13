// The view record and the routines the view's modules share. Only the
// view's own files include this.
#pragma once

#include <windows.h>

#include <cstdint>

#include "src/winutil.h"
#include "view/scrlcalc.h"
#include "view/view.h"

enum Axis : int { kHorizontal = 0, kVertical = 1 };

// Width of the strip at the right and the bottom of the client area that
// the scroll bars and the page-number window take.
constexpr int kViewBarStrip = 15;
constexpr int kViewPageNumberMinWidth = 212;
constexpr int kViewStatusTextSize = 128;

struct ViewData {
  HWND window;
  HINSTANCE instance;
  WNDPROC eventProcedure;
  WNDPROC previousProcedure;
  int16_t layoutPending;
  HDC dc;  // the display context while an operation paints
  RECT scaledExtent;  // window pixels
  RECT baseExtent;    // base page units
  RECT client;
  RECT clientAtCreation;
  RECT drawArea;
  Fixed zoom;
  int16_t pageOrder;  // 0: page numbers run down each column
  HWND pageNumberWindow;
  HWND sizeBox;
  PfnStatusText statusText;
  int pageNumberWidth;
  int pageCount;
  int columnCount;
  int pagesPerColumn;
  PfnDrawPage drawPage;
  PfnSetTransform setTransform;
  PfnMarginAction marginAction;
  RECT margin;  // base page units
  PfnPageQuery pageQuery;
  PfnOverlay overlay;
  PfnReleaseObjects releaseObjects;
  PfnClose close;
  int16_t fitToWidth;
  HWND bar[2];  // horizontal, vertical
  ScrollAxis axis[2];
  void* userData;
  int cacheSize;
  HGLOBAL cache[kViewCacheSize];
  int pageShown;  // -1: unknown, the next scroll rewrites the text
  int savedState;
};

using ViewLock = GlobalLockPtr<ViewData>;

// Error numbers of the view error box.
enum ViewError : int {
  kErrNoScrollDC = -7,
  kErrNoWindow = -8,
  kErrAlloc = -9,
  kErrLockScale = -10,
  kErrLock = -11,
  kErrNoProcedure = -12,
  kErrChildBottom = -14,
  kErrChildRight = -15,
};

// Function numbers of the view error box.
enum ViewFunction : int {
  kFnScroll = 13,
  kFnCreate = 14,
  kFnDestroy = 15,
  kFnQuery = 27,
  kFnScalePoint = 28,
  kFnToView = 29,
  kFnToPage = 30,
  kFnZoom = 31,
  kFnFitWidth = 32,
  kFnGoto = 33,
  kFnEvent = 34,
};

// The view error box (viewerr): shows the error with the function, line and
// module; error 0 shows nothing. Returns 1.
int ViewErrorBox(int error, int function, int line, const char* module);
// The instance whose string table names the view's functions and errors.
void ViewErrorInstance(HINSTANCE instance);

// Number of pages along an axis: columns across, pages per column down.
int AxisPageCount(const ViewData& view, int axis);
// Recomputes one axis, or both (horizontal first), and moves the bars.
void RecomputeScrollBar(ViewData& view, int axis);
void RecomputeScrollBars(ViewData& view);
// Scaled page size and drawing-area size of each axis from the record.
void RefreshAxisSizes(ViewData& view);
// Lays out the child windows from a fresh client rectangle (viewinit).
void LayoutChildren(ViewData& view);
// The zoom steps after the factor and extent are set (viewscal).
void ApplyZoom(ViewData& view);
void FitWidth(ViewData& view);
// Sets the zoom factor, the scaled page extent and the line steps per page,
// leaving the scroll positions to the caller.
void SetZoomFactor(ViewData& view, Fixed zoom);
// After a change of zoom: the callbacks drop what they built for the old
// one and take the new page extent; the window is repainted.
void RebuildForZoom(ViewData& view);
// VW_GOTO on a locked record: (x, y) pixels from the top left of `page`
// come to the top left of the drawing area.
void GoToPagePosition(ViewData& view, int page, int x, int y);

// Paints the visible pages that meet `area` into `dc` (viewpant). Returns
// the first visible page number.
int PaintPages(ViewData& view, HDC dc, const RECT& area);
// The page number shown when the window is scrolled as it is now.
int FirstVisiblePageNumber(const ViewData& view);
// Rewrites the page-number window for `page`.
void WriteStatusText(ViewData& view, int page);

// value x zoom, rounded to the nearest pixel (viewscal).
int ScaleValue(int value, Fixed zoom);

// Scrolls one axis by a scroll-bar code or key action (viewevms).
void ScrollAxisBy(ViewData& view, int axis, ScrollAction action, int thumb);

// Locks the record of `handle`; on failure shows `error` in the view error
// box and returns an empty lock.
ViewLock LockView(ViewHandle handle, int error, int function, int line, const char* module);
