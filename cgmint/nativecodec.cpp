/*
 * Decodes a tile's image file, held in memory, into 32-bit pixels with red in the low byte. The
 * decoder looks at the first bytes to choose libjpeg, libpng or libtiff, and each path reads the
 * image's size and checks it against the caller's pixel limit before it makes room for the pixels.
 * Failure is reported as false, whatever the library's own way of telling it: libjpeg's jump,
 * libpng's return value or libtiff's. After a false result the output bitmap may be partly changed
 * and is not to be used.
 */
#include "cgmint/nativecodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace cgm {
namespace {

// The length is compared first, so data shorter than the signature gives false without a read past
// its end.
bool startsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> signature) {
  return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
}

// The sides are 64-bit so that 70000 x 70000, or 4900000000, is compared with the limit without
// wrapping at 32 bits. A side of 0 is refused too.
bool sizeAllowed(int64_t width, int64_t height, int64_t maxPixels) {
  return width > 0 && height > 0 && width * height <= maxPixels;
}

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoding function, which holds no object
// with a destructor between the jump and its target.
struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to the manager, and jpegFailed casts
  // it to the whole JpegError to find the jump buffer.
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1); }
// Takes the place of libjpeg's message output, so a warning about damaged data prints nothing and
// decoding goes on.
void jpegQuiet(j_common_ptr, int) {}

// Decodes into `pixels` (sized here, after the header was read); the
// vector is the caller's so that no destructor lies under the jump.
bool decodeJpeg(std::span<const uint8_t> data, int64_t maxPixels, int32_t& width, int32_t& height,
                std::vector<uint32_t>& pixels, std::vector<uint8_t>& row) {
  jpeg_decompress_struct info;
  JpegError error;
  // jpeg_std_error fills in every handler, so the two replacements have to follow it.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFailed;
  error.manager.emit_message = jpegQuiet;
  // The jump target is set before the first libjpeg call that can fail. A later fatal error
  // arrives here with the value 1, and the decompressor is released.
  if (setjmp(error.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !sizeAllowed(info.image_width, info.image_height, maxPixels)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to stand between reading the header, which sets a default, and starting the decompression.
  // It makes grey and YCbCr files come out as three bytes a pixel, which the row buffer is sized
  // for.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int32_t>(info.output_width);
  height = static_cast<int32_t>(info.output_height);
  pixels.assign(std::size_t(width) * std::size_t(height), 0);
  row.resize(std::size_t(width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = row.data();
    // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next row.
    const std::size_t y = info.output_scanline;
    if (jpeg_read_scanlines(&info, &line, 1) != 1) break;
    for (std::size_t x = 0; x < std::size_t(width); ++x)
      pixels[y * std::size_t(width) + x] = rgbValue(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
  // If the loop stopped before the last row, libjpeg raises a fatal error here, so the jump turns
  // a short image into false.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool decodePng(std::span<const uint8_t> data, int64_t maxPixels, ColourBitmap& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng's simplified interface requires a cleared structure with its version set before reading
  // begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  if (!sizeAllowed(image.width, image.height, maxPixels)) {
    png_image_free(&image);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: 10 x 20 pixels in RGBA take
  // 800 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // Transparent pixels are shown on white, as on the page.
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = &rgba[4 * i];
    // Blends one component over white, with 127 added to round to the nearest value. Alpha 0 gives
    // 255, alpha 255 gives the component itself, and black at alpha 128 gives 32512 / 255 = 127.
    const auto over = [&](uint8_t c) { return static_cast<uint8_t>((c * p[3] + 255 * (255 - p[3]) + 127) / 255); };
    out.pixels[i] = rgbValue(over(p[0]), over(p[1]), over(p[2]));
  }
  return true;
}

// libtiff reads the TIFF file from memory through these.
struct TiffMemory {
  std::span<const uint8_t> data;
  toff_t at = 0;
};

tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t size) {
  auto* m = static_cast<TiffMemory*>(h);
  // A seek may have left the position past the end, so this is tested before the subtraction
  // below, which would otherwise wrap.
  if (size < 0 || m->at >= m->data.size()) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), m->data.size() - m->at);
  std::memcpy(buf, m->data.data() + m->at, n);
  m->at += n;
  return static_cast<tsize_t>(n);
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->data.size() : 0;
  // toff_t is unsigned: a step backwards comes as a wrapped value, and the addition wraps it back
  // to the right place. The position is not limited here; tiffRead deals with one past the end.
  m->at = base + offset;
  return m->at;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->data.size(); }
// Returning 0 says that the file cannot be mapped, which leaves libtiff to fetch its data through
// tiffRead.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

bool decodeTiff(std::span<const uint8_t> data, int64_t maxPixels, ColourBitmap& out) {
  // A tile that does not decode is reported by its element; libtiff's own
  // messages would only repeat it on stderr.
  TIFFSetErrorHandler(nullptr);
  // Both handlers belong to the process, not to this TIFF, and stay off after the return.
  TIFFSetWarningHandler(nullptr);
  TiffMemory memory{data};
  TIFF* tiff = TIFFClientOpen("tile", "rm", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                              tiffUnmap);
  if (!tiff) return false;
  // A missing tag leaves its side at 0, which sizeAllowed then refuses.
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  bool ok = sizeAllowed(width, height, maxPixels);
  std::vector<uint32_t> abgr;
  if (ok) {
    abgr.resize(std::size_t(width) * std::size_t(height));
    // The top left orientation puts the first row first, as in the other decoders. The final 0
    // lets libtiff carry on past a strip it cannot decode.
    ok = TIFFReadRGBAImageOriented(tiff, width, height, abgr.data(), ORIENTATION_TOPLEFT, 0) != 0;
  }
  // Closed before the result is looked at, so refused and failed images release the handle as
  // well.
  TIFFClose(tiff);
  if (!ok) return false;
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  // libtiff's packed pixels hold red in the low byte, as ours do.
  out.pixels.resize(abgr.size());
  // Drops the alpha byte: opaque red, 0xFF0000FF, becomes 0x0000FF.
  for (std::size_t i = 0; i < abgr.size(); ++i) out.pixels[i] = abgr[i] & 0xFFFFFFu;
  return true;
}

}  // namespace

bool NativeTileDecoder::decode(std::span<const uint8_t> file, int64_t maxPixels, ColourBitmap& out) {
  if (startsWith(file, {0xFF, 0xD8})) {
    // The row buffer lives here, outside decodeJpeg, so a jump there passes over no destructor.
    std::vector<uint8_t> row;
    out.pixels.clear();
    return decodeJpeg(file, maxPixels, out.width, out.height, out.pixels, row);
  }
  if (startsWith(file, {0x89, 'P', 'N', 'G'})) return decodePng(file, maxPixels, out);
  // The number 42 follows the byte order mark, low byte first after II and high byte first after
  // MM.
  if (startsWith(file, {'I', 'I', 42, 0}) || startsWith(file, {'M', 'M', 0, 42})) return decodeTiff(file, maxPixels, out);
  return false;
}

}  // namespace cgm
