// The native player: draws a native page picture with Cairo, record by
// record, as the GDI player draws the same records on a screen device
// context (pens with their dash patterns and opaque gaps, hatched brushes
// on the background colour, the cell arrays' inverted bitmaps, text with
// its per-character advances). Its target may be an image, a PDF page or
// an SVG document.
#pragma once

#include <cairo.h>

#include "cgmint/defslots.h"
#include "pagepict/ppbuffer.h"

// Draws `picture` into `cr`, whose device is `width` x `height` pixels;
// the parts right of and below the picture are painted light grey as on
// the screen. `slots` are the caches the records' slots refer to. Returns 0,
// or -1 when a record is malformed (the records before it are drawn).
int PpCairoPlay(cairo_t* cr, const PpBuffer& picture, const DefinitionSlots& slots, int width, int height);
