// The interpreter's public interface: a context per open document, opening
// its page file (picture index, page size), scaling, and drawing pictures
// through the caller's cache of page pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cgmint/cgmctx.h"

// Everything one open page file needs between calls.
struct CgmApiContext {
  CgmContext cgm;
  HANDLE file = INVALID_HANDLE_VALUE;  // the page file, closed with the context
  std::vector<uint16_t> index;         // the picture index
  int32_t currentPicture = 0;
  uint32_t currentPosition = 0;
};

// Called after a picture was built: (picture number, context, its slot).
using CgmNewPictureRoutine = void (*)(int pictureNumber, CgmApiContext* context, HGLOBAL* picture);

constexpr int kCgmLatched = -114;
constexpr int kCgmNoDeviceMatrix = -112;

// A new context, or null when it cannot be allocated or an error is latched.
CgmApiContext* cgm_CreateContext(const char* name);
// Frees the context and closes its page file; does nothing under a latched error.
void cgm_FreeContext(CgmApiContext* context);

// Opens the page file `fileName` (or takes `file`; INVALID_HANDLE_VALUE
// ends at once), reads or scans the picture index and converts the page size
// (in/out, device units). Takes ownership of `file` and of `index`. Returns
// the picture count read or scanned, 0 when the caller gave the index or on
// failure, -114 under a latched error.
int cgm_OpenFile(HINSTANCE instance, HWND view, CgmApiContext* context, int16_t* pageWidth, int16_t* pageHeight,
                 const char* fileName, HANDLE file, HGLOBAL index);

// Sets the reference rectangle and zoom (16.16). Returns 0, -114 (latched)
// or -112 (no mapping for this rectangle).
int cgm_SetScale(CgmApiContext* context, int cacheSize, HGLOBAL* cache, int left, int top, int right, int bottom,
                 int32_t zoom);

// Draws picture `number` into `dc`, building it into the cache when it is
// not there. Returns its page picture, or null on any failure.
HGLOBAL cgm_DrawPicture(int number, int cacheSize, HGLOBAL* cache, CgmApiContext* context, HDC dc, const RECT* clip,
                        int refWidth, int refHeight, CgmNewPictureRoutine routine, int deviceKind, int reserved);

// The page picture of picture `number` from the cache, built on the view's
// device context when absent and `build` is set; null otherwise or on failure.
HGLOBAL cgm_PreparePicture(int number, int cacheSize, HGLOBAL* cache, CgmApiContext* context, HWND view,
                           const RECT* rect, int refWidth, int refHeight, int deviceKind,
                           CgmNewPictureRoutine routine, bool build);

// Releases the GDI caches and the page pictures of the first n slots; with
// the printer kind and n = -1 only the first slot's, keeping the fonts.
void cgm_FlushCache(int cacheSize, HGLOBAL* cache, CgmApiContext* context);

// Registers the routine called after each text record drawn on the screen
// (null removes it).
void cgm_SetTextHook(CgmApiContext* context, PpTextHook hook);

// The metafile name (or the page file name given with a handle); "" for null.
std::string cgm_GetMetafileName(const CgmApiContext* context);

// Splits a path after its last ':' or '\\' (or '/'); a bare name gives "".
void CgmSplitPath(std::string_view path, std::string* directory, std::string* name);

// The document file of a page file: the name's first '.' and what follows
// it replaced by ".doc" (directories left as they are).
std::string CgmDocumentFileName(std::string_view pageFile);

// Free global memory in bytes; tests replace the probe (null restores it).
using CgmFreeMemoryProbe = uint64_t (*)();
void CgmSetFreeMemoryProbe(CgmFreeMemoryProbe probe);

// The beeps and window flash before the cannot-open message; tests replace
// them (null restores them).
using CgmAlertRoutine = void (*)(HWND owner);
void CgmSetAlertRoutine(CgmAlertRoutine routine);

// Legacy document mode of the last open.
bool CgmLegacyMode();
