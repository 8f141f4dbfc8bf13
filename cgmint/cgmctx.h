// The Win32 interpreter context: the portable state of the metafile next to
// the GDI object caches and the device the pictures are built for.
#pragma once

#include <windows.h>

#include "cgmint/bundles.h"
#include "cgmint/cgmfont.h"
#include "cgmint/cgmstate.h"
#include "pagepict/ppplay.h"

struct CgmContext {
  CgmContext() = default;
  CgmContext(const CgmContext&) = delete;
  CgmContext& operator=(const CgmContext&) = delete;
  // Deletes the cached pens, brushes and fonts and the current font.
  ~CgmContext();

  cgm::CgmState state;
  Bundles bundles;
  HDC dc = nullptr;         // output device context of the pass or play
  HWND view = nullptr;      // the view window (measurements for the metafile kind)
  HDC measure = nullptr;    // where text is measured while a picture is built
  FontTable fonts;
  PpTextHook textHook = nullptr;
  int deviceKind = kPpScreen;
  // GetDeviceCaps(NUMCOLORS): -1 means more than 2 colours.
  int numColors = -1;
};

// Makes `dc` the output device of `context`. The screen's colour count is
// read from the device; printing supplies its own (CgmContext::numColors),
// and a metafile keeps the count of the device measured before.
void CgmSetDevice(CgmContext& context, HDC dc, int deviceKind);
