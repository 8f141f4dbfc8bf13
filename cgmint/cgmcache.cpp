// Drawing pictures through the caller's cache of page pictures: lookup,
// eviction of the farthest picture, the flush under memory pressure, and
// building a missing picture with the display pass.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "cgmint/cgmapi.h"
#include "cgmint/cgmdisp.h"
#include "cgmint/cgmerr.h"
#include "cgmint/cgmfile.h"
#include "cgmint/cgmmap.h"
#include "cgmint/cgmscan.h"
#include "cgmint/cgmtext.h"
#include "pagepict/pagepict.h"
#include "pagepict/ppplay.h"

namespace {

constexpr uint64_t kLowMemory = 100 * 1024;

uint64_t SystemFreeMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}
CgmFreeMemoryProbe g_freeMemory = SystemFreeMemory;

// The slot holding picture `number`, or -1; `empty` gets the first free slot.
int FindSlot(int number, int n, const HGLOBAL* cache, int& empty) {
  empty = -1;
  for (int i = 0; i < n; ++i) {
    if (!cache[i]) {
      if (empty < 0) empty = i;
    } else if (PpPictureNumber(cache[i]) == number) {
      return i;
    }
  }
  return -1;
}

// The slot whose picture is farthest from `number`, the first on a tie.
int FarthestSlot(int number, int n, const HGLOBAL* cache) {
  int best = 0;
  long long bestDistance = -1;
  for (int i = 0; i < n; ++i) {
    const long long d = std::llabs(static_cast<long long>(PpPictureNumber(cache[i])) - number);
    if (d > bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void SetAspect(cgm::Mapping& map, HDC measure) {
  const cgm::AspectFactors f = cgm::deviceAspectFactors(
      GetDeviceCaps(measure, HORZRES), GetDeviceCaps(measure, LOGPIXELSX), GetDeviceCaps(measure, LOGPIXELSY));
  map.xFactor = f.x;
  map.xFactorInverse = f.xInverse;
  map.yFactor = f.y;
}

// The cached page picture of `number`, built for `dc` (measured on
// `measure`) when absent and `build` is set; null otherwise or on failure.
HGLOBAL Obtain(int number, int n, HGLOBAL* cache, CgmApiContext* context, HDC dc, HDC measure, int refWidth,
               int refHeight, CgmNewPictureRoutine routine, int deviceKind, bool build) {
  if (cgm::latchedError() != 0 || !context || !cache || n <= 0 || number < 1 || number > INT16_MAX) return nullptr;
  CgmContext& cgmContext = context->cgm;
  cgmContext.dc = dc;
  cgmContext.deviceKind = deviceKind;
  if (CgmLegacyMode()) refWidth = static_cast<int>(std::lround(refWidth * 11.0 / 8.5));

  int empty = -1;
  int slot = FindSlot(number, n, cache, empty);
  if (slot >= 0) return cache[slot];
  if (!build) return nullptr;
  const std::optional<uint32_t> position = cgm::picturePosition(context->index, number);
  if (!position || context->file == INVALID_HANDLE_VALUE) return nullptr;

  if (empty < 0 && g_freeMemory() < kLowMemory) {
    cgm_FlushCache(n, cache, context);
    cgmContext.dc = dc;
    cgmContext.deviceKind = deviceKind;
    FindSlot(number, n, cache, empty);
  }
  HGLOBAL reuse = nullptr;
  if (empty >= 0) {
    slot = empty;
  } else {
    slot = FarthestSlot(number, n, cache);
    PpFreeObjects(cache[slot], deviceKind);
    reuse = cache[slot];
  }
  // The slot is empty while the picture is built: a failed build frees it.
  cache[slot] = nullptr;

  cgm::Mapping& map = cgmContext.state.map;
  SetAspect(map, measure);
  const int64_t scaled = (static_cast<int64_t>(refWidth) * map.xFactorInverse + 0x8000) >> 16;
  map.base = static_cast<int16_t>(std::clamp<int64_t>(std::max<int64_t>(scaled, refHeight), 1, INT16_MAX));
  map.refWidth = static_cast<int16_t>(std::clamp(refWidth, 0, INT16_MAX));
  map.refHeight = static_cast<int16_t>(std::clamp(refHeight, 0, INT16_MAX));

  FileSource source(context->file);
  cgmContext.measure = measure;
  HGLOBAL picture = CgmDisplayPicture(cgmContext, source, *position, static_cast<int16_t>(number), dc, deviceKind,
                                      reuse);
  cgmContext.measure = nullptr;
  if (!picture) return nullptr;
  cache[slot] = picture;
  context->currentPicture = number;
  context->currentPosition = *position;
  if (routine) routine(number, context, &cache[slot]);
  return cache[slot];
}

}  // namespace

void CgmSetFreeMemoryProbe(CgmFreeMemoryProbe probe) { g_freeMemory = probe ? probe : SystemFreeMemory; }

HGLOBAL cgm_DrawPicture(int number, int cacheSize, HGLOBAL* cache, CgmApiContext* context, HDC dc, const RECT* clip,
                        int refWidth, int refHeight, CgmNewPictureRoutine routine, int deviceKind, int) {
  if (!dc) return nullptr;
  // A metafile is measured on the view window.
  HDC taken = nullptr;
  if (deviceKind == kPpMetafile && context && context->cgm.view) taken = GetDC(context->cgm.view);
  HDC measure = taken ? taken : dc;
  HGLOBAL picture =
      Obtain(number, cacheSize, cache, context, dc, measure, refWidth, refHeight, routine, deviceKind, true);
  if (picture) {
    const RECT everything = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    const PpPlayTarget target{dc,      deviceKind, context->cgm.numColors, &context->cgm.bundles,
                              taken, deviceKind == kPpScreen ? context->cgm.textHook : nullptr};
    PpPlay(target, picture, clip ? *clip : everything, CgmPlayerTable());
  }
  if (taken) ReleaseDC(context->cgm.view, taken);
  CgmSelectStockObjects(dc);
  if (context) context->cgm.dc = nullptr;
  return picture;
}

HGLOBAL cgm_PreparePicture(int number, int cacheSize, HGLOBAL* cache, CgmApiContext* context, HWND view,
                           const RECT*, int refWidth, int refHeight, int deviceKind, CgmNewPictureRoutine routine,
                           bool build) {
  if (!cache || !view || !context) return nullptr;
  HDC dc = GetDC(view);
  if (!dc) return nullptr;
  context->cgm.view = view;
  HGLOBAL picture = Obtain(number, cacheSize, cache, context, dc, dc, refWidth, refHeight, routine, deviceKind, build);
  CgmSelectStockObjects(dc);
  context->cgm.dc = nullptr;
  ReleaseDC(view, dc);
  return picture;
}

void cgm_FlushCache(int cacheSize, HGLOBAL* cache, CgmApiContext* context) {
  if (!context) return;
  CgmContext& c = context->cgm;
  const int kind = c.deviceKind;
  const bool keepFonts = kind == kPpPrinter && cacheSize == -1;
  // Cached pens and brushes are deleted for every kind: a slot that is
  // emptied without deleting its object would leak it.
  FlushBundles(c.bundles, c.dc, keepFonts);
  if (!keepFonts) FontTableReset(c.fonts);
  if (!cache) return;
  const int slots = keepFonts ? 1 : std::max(cacheSize, 0);
  for (int i = 0; i < slots; ++i) {
    if (cache[i]) PpFreePicture(cache[i], kind);
    cache[i] = nullptr;
  }
}
