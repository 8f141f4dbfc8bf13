#include "cgmint/tiles.h"

#include <algorithm>
#include <cmath>

#include "cgmint/cellbits.h"
#include "cgmint/limits.h"

namespace cgm {
namespace {

// A structured data record is encoded as a string: a length byte, or 255
// and then parts of up to 32,767 bytes, each with a continuation bit.
int16_t readSdr(Cursor& c, std::vector<uint8_t>& out) {
  out.clear();
  const uint8_t* first = c.take(1);
  if (!first) return E_PREMATURE_END;
  if (*first < 255) {
    const uint8_t* p = c.take(*first);
    if (!p) return E_PREMATURE_END;
    out.assign(p, p + *first);
    return kReadOk;
  }
  for (;;) {
    const uint8_t* word = c.take(2);
    if (!word) return E_PREMATURE_END;
    const uint32_t length = ((uint32_t{word[0]} << 8) | word[1]) & 0x7FFFu;
    const uint8_t* p = c.take(length);
    if (!p) return E_PREMATURE_END;
    out.insert(out.end(), p, p + length);
    if ((word[0] & 0x80) == 0) return kReadOk;
  }
}

// The run count precision that a run-length tile's record gives as its
// first value (a data type, a count and the value, each an integer or
// index); 16 when it gives none that cells can be counted in.
int32_t runCountBits(std::span<const uint8_t> sdr, const CgmState& st) {
  Cursor c(sdr.data(), static_cast<uint32_t>(sdr.size()));
  int32_t type = 0, count = 0, value = 0;
  if (readIndex(c, st.prec.index, type) != kReadOk || readInteger(c, st.prec.integer, count) != kReadOk ||
      count < 1 || readInteger(c, st.prec.integer, value) != kReadOk)
    return 16;
  return value == 8 || value == 16 || value == 24 || value == 32 ? value : 16;
}

// Cells packed at their precision, or as runs of a count and a colour; each
// row starts where the row padding says.
int16_t readCells(const TileParams& tile, const CgmState& st, int32_t nx, int32_t ny, std::vector<uint32_t>& out) {
  const bool runs = tile.compression == kTileRunLength;
  const int32_t bits = tile.bitonal ? 1 : tile.precision;
  if (!validCellPrecision(bits)) return E_PREC_NOT_SUPPORTED;
  const CellColours colours(st, bits);
  const auto colourOf = [&](BitReader& r, uint32_t& colour) {
    if (!tile.bitonal) return colours.read(r, colour);
    uint32_t bit = 0;
    if (!r.read(1, bit)) return false;
    colour = tile.colours[bit];
    return true;
  };
  // Packed cells must all be there before the tile is sized by its count;
  // runs bring at least one cell each.
  const uint64_t cellBits = tile.bitonal ? 1 : uint64_t(colours.cellBits());
  if (!runs && cellBits * uint64_t(nx) * uint64_t(ny) > uint64_t(tile.data.size()) * 8) return E_CELLS_SHORT;
  out.clear();
  out.reserve(std::size_t(nx) * std::size_t(ny));
  BitReader r(tile.data);
  for (int32_t row = 0; row < ny; ++row) {
    int32_t filled = 0;
    while (filled < nx) {
      uint32_t run = 1;
      uint32_t colour = 0;
      if (runs && !r.read(tile.runCountBits, run)) return E_CELLS_SHORT;
      if (!colourOf(r, colour)) return E_CELLS_SHORT;
      if (run == 0) return INVALID_PARAMETER;
      // A run past the row's end is cut at it.
      const int32_t n = static_cast<int32_t>(std::min<uint32_t>(run, static_cast<uint32_t>(nx - filled)));
      out.insert(out.end(), static_cast<std::size_t>(n), colour);
      filled += n;
    }
    r.align(static_cast<std::size_t>(std::max(tile.rowPadding, 0)));
  }
  return kReadOk;
}

// Copies a decoded image into the tile: a bitonal tile takes its
// background and foreground by the lightness of each pixel.
void fromImage(const ColourBitmap& image, const TileParams& tile, int32_t nx, int32_t ny,
               std::vector<uint32_t>& out) {
  out.assign(std::size_t(nx) * std::size_t(ny), tile.colours[0]);
  const int32_t w = std::min(nx, image.width);
  const int32_t h = std::min(ny, image.height);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t c = image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
      if (tile.bitonal) {
        const uint32_t light = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
        c = tile.colours[light < 3 * 128 ? 1 : 0];
      }
      out[std::size_t(y) * std::size_t(nx) + std::size_t(x)] = c;
    }
  }
}

void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// JPEG and PNG data begin with their signatures; a producer that pads the
// bit stream to an even offset leaves one byte before them.
std::span<const uint8_t> skipPad(std::span<const uint8_t> data, uint8_t signature) {
  if (data.size() > 1 && data[0] != signature && data[1] == signature) return data.subspan(1);
  return data;
}

}  // namespace

int16_t readTileArray(Cursor& c, const CgmState& st, TileArrayParams& out) {
  const auto realSize = [&](double& v) -> int16_t {
    if (int16_t s = readRealValue(c, st.prec.real, v); s != kReadOk) return s;
    // Cell sizes are VDC distances: a real VDC format reads them into its
    // scaled integer space as it reads points.
    if (isRealVdc(st.cur.vdcFormat)) v = std::ldexp(v, vdcShift(st.cur.vdcFormat));
    return kReadOk;
  };
  int32_t counts[4] = {};
  int32_t image[4] = {};
  if (int16_t s = readPoint(c, st.cur.vdcFormat, out.position); s != kReadOk) return s;
  if (int16_t s = readEnum(c, out.pathDirection); s != kReadOk) return s;
  if (int16_t s = readEnum(c, out.lineDirection); s != kReadOk) return s;
  if (int16_t s = readIntegers(c, st.prec.integer, counts); s != kReadOk) return s;
  if (int16_t s = realSize(out.cellSize[0]); s != kReadOk) return s;
  if (int16_t s = realSize(out.cellSize[1]); s != kReadOk) return s;
  if (int16_t s = readIntegers(c, st.prec.integer, image); s != kReadOk) return s;
  out.tiles[0] = counts[0];
  out.tiles[1] = counts[1];
  out.cellsPerTile[0] = counts[2];
  out.cellsPerTile[1] = counts[3];
  out.offset[0] = image[0];
  out.offset[1] = image[1];
  out.imageCells[0] = image[2];
  out.imageCells[1] = image[3];
  if (out.pathDirection < 0 || out.pathDirection > 3 || out.lineDirection < 0 || out.lineDirection > 1)
    return INVALID_PARAMETER;
  for (int k = 0; k < 2; ++k) {
    if (out.tiles[k] <= 0 || out.cellsPerTile[k] <= 0 || out.offset[k] < 0 || out.imageCells[k] < 0)
      return INVALID_PARAMETER;
    // An image size of 0 means the rest of the tiles after the offset.
    const int64_t all = int64_t{out.tiles[k]} * out.cellsPerTile[k] - out.offset[k];
    if (all <= 0) return INVALID_PARAMETER;
    if (out.imageCells[k] == 0 || out.imageCells[k] > all) out.imageCells[k] = static_cast<int32_t>(all);
  }
  return kReadOk;
}

int16_t readTile(Cursor& c, const CgmState& st, bool bitonal, TileParams& out) {
  out.bitonal = bitonal;
  if (int16_t s = readIndex(c, st.prec.index, out.compression); s != kReadOk) return s;
  if (int16_t s = readInteger(c, st.prec.integer, out.rowPadding); s != kReadOk) return s;
  if (bitonal) {
    ColourValue background = 0, foreground = 0;
    if (int16_t s = readColour(c, st, background); s != kReadOk) return s;
    if (int16_t s = readColour(c, st, foreground); s != kReadOk) return s;
    out.colours[0] = background;
    out.colours[1] = foreground;
  } else {
    if (int16_t s = readInteger(c, st.prec.integer, out.precision); s != kReadOk) return s;
    if (out.precision == 0) out.precision = st.cur.colourSelection == 1 ? st.prec.colour : st.prec.colourIndex;
    // A tile decoded from an image has no colours of its own where the
    // image leaves cells out: they stay the background.
    out.colours[0] = tableEntry(st.cur, 0).value();
    out.colours[1] = tableEntry(st.cur, 1).value();
  }
  std::vector<uint8_t> sdr;
  if (int16_t s = readSdr(c, sdr); s != kReadOk) return s;
  if (out.compression == kTileRunLength) out.runCountBits = runCountBits(sdr, st);
  const uint32_t rest = c.remaining();
  const uint8_t* data = c.take(rest);
  out.data = std::span<const uint8_t>(data, data ? rest : 0);
  return kReadOk;
}

int16_t decodeTile(const TileParams& tile, const CgmState& st, int32_t nx, int32_t ny, TileDecoder* decoder,
                   std::vector<uint32_t>& out) {
  if (nx <= 0 || ny <= 0 || int64_t{nx} * ny > kMaxCellBitmapPixels) return INVALID_PARAMETER;
  const std::size_t cells = std::size_t(nx) * std::size_t(ny);
  switch (tile.compression) {
    case kTileNullBackground:
      out.assign(cells, tile.colours[0]);
      return kReadOk;
    case kTileNullForeground:
      out.assign(cells, tile.colours[1]);
      return kReadOk;
    case kTileBitmap:
    case kTileRunLength:
      return readCells(tile, st, nx, ny, out);
    default:
      break;
  }
  std::vector<uint8_t> tiff;
  std::span<const uint8_t> file;
  switch (tile.compression) {
    case kTileT6:
    case kTileT4OneD:
    case kTileT4TwoD:
      tiff = ccittTiff(tile.compression, nx, ny, tile.data);
      file = tiff;
      break;
    case kTileJpeg:
      file = skipPad(tile.data, 0xFF);
      break;
    case kTilePng:
      file = skipPad(tile.data, 0x89);
      break;
    default:
      return E_WILL_IGNORE;
  }
  ColourBitmap image;
  // A tile's image may be a little larger than its cells (a whole JPEG
  // block), never by much.
  if (!decoder || !decoder->decode(file, std::min<int64_t>(4 * int64_t(cells) + 4096, kMaxCellBitmapPixels), image) ||
      image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
    return E_WILL_IGNORE;
  fromImage(image, tile, nx, ny, out);
  return kReadOk;
}

std::vector<uint8_t> ccittTiff(int32_t compression, int32_t width, int32_t height, std::span<const uint8_t> data) {
  struct Entry {
    uint16_t tag;
    uint16_t type;  // 3 SHORT, 4 LONG
    uint32_t value;
  };
  const bool t6 = compression == kTileT6;
  const uint32_t entries = 10;
  const uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
  const Entry ifd[entries] = {
      {256, 4, uint32_t(width)},                 // ImageWidth
      {257, 4, uint32_t(height)},                // ImageLength
      {258, 3, 1},                               // BitsPerSample
      {259, 3, t6 ? 4u : 3u},                    // Compression: CCITT T.6 or T.4
      {262, 3, 0},                               // PhotometricInterpretation: white is zero
      {273, 4, dataOffset},                      // StripOffsets
      {277, 3, 1},                               // SamplesPerPixel
      {278, 4, uint32_t(height)},                // RowsPerStrip
      {279, 4, uint32_t(data.size())},           // StripByteCounts
      {t6 ? uint16_t{293} : uint16_t{292}, 4, compression == kTileT4TwoD ? 1u : 0u},  // T6Options or T4Options
  };
  std::vector<uint8_t> out{'I', 'I', 42, 0};
  out.reserve(dataOffset + data.size());
  putLe(out, 8, 4);
  putLe(out, entries, 2);
  for (const Entry& e : ifd) {
    putLe(out, e.tag, 2);
    putLe(out, e.type, 2);
    putLe(out, 1, 4);
    putLe(out, e.value, e.type == 3 ? 2 : 4);
    if (e.type == 3) putLe(out, 0, 2);
  }
  putLe(out, 0, 4);  // no further directory
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TileAssembly::TileAssembly(const TileArrayParams& params, uint32_t background)
    : params_(params),
      image_(std::size_t(params.imageCells[0]) * std::size_t(params.imageCells[1]), background) {}

void TileAssembly::place(std::span<const uint32_t> cells) {
  if (complete()) return;
  const int64_t k = next_++;
  const int32_t tw = tileWidth(), th = tileHeight();
  if (cells.size() != std::size_t(tw) * std::size_t(th)) return;
  // The tile's first cell in the image's cells (negative before the offset).
  const int64_t x0 = (k % params_.tiles[0]) * int64_t{tw} - params_.offset[0];
  const int64_t y0 = (k / params_.tiles[0]) * int64_t{th} - params_.offset[1];
  const int64_t w = params_.imageCells[0], h = params_.imageCells[1];
  for (int32_t y = 0; y < th; ++y) {
    const int64_t iy = y0 + y;
    if (iy < 0 || iy >= h) continue;
    const int64_t from = std::max<int64_t>(0, -x0);
    const int64_t to = std::min<int64_t>(tw, w - x0);
    if (from >= to) continue;
    const auto src = cells.begin() + static_cast<std::ptrdiff_t>(int64_t{y} * tw + from);
    std::copy(src, src + static_cast<std::ptrdiff_t>(to - from),
              image_.begin() + static_cast<std::ptrdiff_t>(iy * w + x0 + from));
  }
}

}  // namespace cgm
