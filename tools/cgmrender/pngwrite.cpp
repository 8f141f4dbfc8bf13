#include "tools/cgmrender/pngwrite.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace {

// Kept free of objects with destructors: libpng reports errors by
// longjmp out of the calls below. `row` has room for a row of RGB bytes.
bool Write(png_structp png, png_infop info, cairo_surface_t* image, std::FILE* file, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  // A smaller hash table than zlib's default: at the fastest level it finds
  // as many matches in a page, and zlib clears it less work each time its
  // window moves on, which otherwise costs more than the matching.
  png_set_compression_mem_level(png, 5);
  // No row filter: on line art and text the filters find little to take
  // away, and without one the files of the small corpus pages came out 5
  // to 10 percent smaller as well as faster to write. Photographs in tile
  // arrays grow instead, which a converter of drawings accepts.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Cairo keeps each pixel as a native-endian 32-bit xRGB word; the row
    // is packed to RGB bytes here in one pass.
    const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    png_bytep out = row;
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<png_byte>(pixels[x] >> 16);
      out[1] = static_cast<png_byte>(pixels[x] >> 8);
      out[2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WritePngImage(cairo_surface_t* image, std::FILE* file) {
  cairo_surface_flush(image);
  if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24) return false;
  std::vector<png_byte> row(3 * static_cast<std::size_t>(cairo_image_surface_get_width(image)));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const bool written = info && Write(png, info, image, file, row.data());
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written && std::ferror(file) == 0;
}
