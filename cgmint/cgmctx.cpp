/*
 * Frees a context's cached GDI objects and points the context at an output device.
 */
#include "cgmint/cgmctx.h"

CgmContext::~CgmContext() {
  FlushBundles(bundles, nullptr);
  FontTableReset(fonts);
}

void CgmSetDevice(CgmContext& context, HDC dc, int deviceKind) {
  context.dc = dc;
  context.deviceKind = deviceKind;
  if (deviceKind == kPpScreen && dc) context.numColors = GetDeviceCaps(dc, NUMCOLORS);
  // Copied for every kind, so a count kept for a printer or metafile reaches the state too.
  context.state.deviceColours = static_cast<int16_t>(context.numColors);
}
