// The page view: turns a top-level document window into a scrollable,
// zoomable strip of pages drawn through callbacks its creator supplies. It
// owns the scroll bars, the page-number window, the zoom and the scroll
// positions, and takes over the window's procedure (VW_HANDLEMS_EVENT),
// passing every message on to the previous one after its own handling.
#pragma once

#include <windows.h>

#include <cstdint>

#include "view/fixed.h"

// The handle of a view: the movable block of its record.
using ViewHandle = HGLOBAL;

constexpr int kViewCacheSize = 6;
constexpr int kViewDefaultLineStep = 12;
constexpr int kViewDefaultPageWidth = 612;
constexpr int kViewDefaultPageHeight = 792;
// Device kinds passed to pfnDrawPage: the screen, a printer, a metafile.
constexpr int kViewModeScreen = 0;
constexpr int kViewModePrinter = 2;
constexpr int kViewModeMetafile = 4;
// A margin bottom at or above this means the whole page height.
constexpr int kViewMarginFullHeight = 32000;

// Child window ids of the view.
constexpr int kViewHorizontalBarId = 1;
constexpr int kViewVerticalBarId = 2;
constexpr int kViewPageNumberId = 3;
constexpr int kViewSizeBoxId = 4;

// The window properties that carry the view and its marquee.
constexpr const char* kViewProperty = "viewframe";
constexpr const char* kMarqueeProperty = "marquee";

// The routine that adds overlays (mark symbols) to a new page picture. The
// view only passes it on; the callee knows its real type.
using PfnOverlay = void (*)();

// Draws `page` with the device context's viewport origin at the page's top
// left; `clip` is the area to draw, relative to the page. 0 stops drawing
// the rest of that row of pages.
using PfnDrawPage = intptr_t (*)(int page, int cacheSize, HGLOBAL* cache, void* userData, HDC dc,
                                 const RECT* clip, int width, int height, PfnOverlay overlay,
                                 int mode, int reserved);
// The scaled page extent (width and height at creation) and the scale 1.0.
using PfnSetTransform = void (*)(void* userData, int cacheSize, HGLOBAL* cache, int left, int top,
                                 int right, int bottom, Fixed scale);
using PfnReleaseObjects = void (*)(int cacheSize, HGLOBAL* cache, void* userData);
// May rewrite the 128-byte text of the page-number window.
using PfnStatusText = void (*)(int page, int percent, const RECT* area, char* text, int size);
// The answer is the callee's; the interpreter's is the page picture, which
// a 64-bit handle carries whole.
using PfnPageQuery = intptr_t (*)(int page, int cacheSize, HGLOBAL* cache, void* userData, HWND window,
                                  const RECT* rect, int width, int height, int reserved,
                                  PfnOverlay overlay, int mode);
// `queryValue` is pfnPageQuery's answer for the page, whole.
using PfnMarginAction = void (*)(ViewHandle view, int page, int x, int y, int doubleClick,
                                 const RECT* rect, void* userData, intptr_t queryValue, int flag);
using PfnClose = void (*)(int reserved);

// Makes a view on `window` and installs its window procedure. Page sizes of
// 1 or less become 612 x 792, line steps of 0 or less 12. Returns the view
// handle, or 0 after reporting the failure in the view error box.
ViewHandle VW_CREATE(HINSTANCE instance, HWND window, int verticalBar, int horizontalBar,
                     int pageNumberWindow, int pageCount, int pagesPerColumn, int pageOrder,
                     int pageWidth, int pageHeight, int verticalStep, int horizontalStep,
                     PfnStatusText statusText, PfnOverlay overlay,
                     PfnReleaseObjects releaseObjects, PfnClose close, PfnDrawPage drawPage,
                     PfnSetTransform setTransform, PfnMarginAction marginAction,
                     const RECT* margin, PfnPageQuery pageQuery, void* userData);

// Gives the window its previous procedure back, calls pfnReleaseObjects and
// pfnClose, destroys the child windows and frees the view. Returns 0.
int VW_DESTROY(ViewHandle view);

// Sets the zoom to `percent` and rescales positions, scroll bars and the
// callbacks' transform; repaints the window.
void VW_SET_SCALE(ViewHandle view, int percent);
// With 1, scales the page to the drawing area's width and keeps it fitted
// on resizing; with 0, only ends fitting.
void VW_FIT_WIDTH(ViewHandle view, int fit);
// The zoom as a whole percentage; `fallback` for a null view or a zoom of 0.
int VW_GET_SCALE(ViewHandle view, int fallback);

// Scrolls so that (x, y), window pixels from the top left of `page`, is at
// the top left of the drawing area. Returns 0.
int VW_GOTO(ViewHandle view, int page, int x, int y);

// The page shown at the top left of the drawing area; 0 for a null view.
int VW_FIRST_PAGE(ViewHandle view);

// value x zoom and value / zoom, rounded; the value itself for a null view.
int VW_TO_VIEW(ViewHandle view, int value);
int VW_TO_PAGE(ViewHandle view, int value);
// Multiplies the point by the zoom in place. Returns 0.
int VW_SCALE_POINT(ViewHandle view, POINT* point);

// pfnPageQuery's answer for `page` with no rectangle; 0 without one.
intptr_t VW_QUERY_PAGE(ViewHandle view, int page, int mode);

// Moves `rect` from pixels relative to the top left of `page` to window
// coordinates. Returns 0, or -1 when the record cannot be locked.
int VW_PAGE_TO_WINDOW(ViewHandle view, int page, RECT* rect);

// 1 when the window's marquee is shown and can be drawn, else 0 (also for a
// window without a marquee record).
int VW_HAS_SELECTION(HWND window);

// Puts the page area inside the window's marquee on the clipboard as a
// metafile picture drawn again through pfnDrawPage, and as an enhanced
// metafile; failures are shown in a "CLIPBOARD ERROR" box.
void VW_COPY(HWND window, ViewHandle view);

// The view's window procedure.
LRESULT CALLBACK VW_HANDLEMS_EVENT(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
