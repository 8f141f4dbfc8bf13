// The Win32 interpreter context: the portable state of the metafile next to
// the GDI object caches and the device the pictures are built for.
#pragma once

#include <windows.h>

#include "cgmint/bundles.h"
#include "cgmint/cgmstate.h"

struct CgmContext {
  CgmContext() = default;
  CgmContext(const CgmContext&) = delete;
  CgmContext& operator=(const CgmContext&) = delete;
  // Deletes the cached pens, brushes and fonts.
  ~CgmContext();

  cgm::CgmState state;
  Bundles bundles;
  HDC dc = nullptr;         // output device context of the pass or play
  HWND view = nullptr;      // the view window (measurements for the metafile kind)
  int deviceKind = kPpScreen;
  // GetDeviceCaps(NUMCOLORS): -1 means more than 2 colours.
  int numColors = -1;
};

// Makes `dc` the output device of `context`. The screen's colour count is
// read from the device; printing supplies its own (CgmContext::numColors),
// and a metafile keeps the count of the device measured before.
void CgmSetDevice(CgmContext& context, HDC dc, int deviceKind);
