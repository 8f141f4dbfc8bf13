// Writing a Cairo image as a PNG file with fast compression: a converted
// page is mostly flat colour, which the fastest zlib level packs nearly as
// tightly as the default at a fraction of the time.
#pragma once

#include <cairo.h>

#include <cstdio>

// Writes the RGB24 `image` to `file`; false when libpng or the write fails.
bool WritePngImage(cairo_surface_t* image, std::FILE* file);
