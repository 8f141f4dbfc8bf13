#include "tools/cgmrender/pngwrite.h"

#include <png.h>

#include <csetjmp>

namespace {

// Kept free of objects with destructors: libpng reports errors by
// longjmp out of the calls below.
bool Write(png_structp png, png_infop info, cairo_surface_t* image, std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  // Cairo keeps each pixel as a native-endian 32-bit xRGB word: blue first
  // in memory on this machine, and a filler byte to drop.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < height; ++y) png_write_row(png, data + static_cast<std::ptrdiff_t>(y) * stride);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WritePngImage(cairo_surface_t* image, std::FILE* file) {
  cairo_surface_flush(image);
  if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const bool written = info && Write(png, info, image, file);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written && std::ferror(file) == 0;
}
