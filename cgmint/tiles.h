// Tile arrays (BEGIN TILE ARRAY, BITONAL TILE, TILE, END TILE ARRAY): the
// portable part. The tiles of an array are decoded one by one into the
// array's image, which END TILE ARRAY draws as one colour cell array.
//
// The uncompressed and run-length forms are read here. The image formats
// (CCITT group 3 and 4, baseline JPEG, PNG) go to a TileDecoder that a
// system component implements: Windows Imaging Component on Win32, the
// system's image libraries natively. CCITT data reaches it wrapped in a
// small TIFF file, which both decode.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cgmint/cgmread.h"
#include "cgmint/geometry.h"

namespace cgm {

// Compression types of a tile.
enum TileCompression : int32_t {
  kTileNullBackground = 0,  // every cell the background colour
  kTileNullForeground = 1,  // every cell the foreground colour
  kTileT6 = 2,
  kTileT4OneD = 3,
  kTileT4TwoD = 4,
  kTileBitmap = 5,  // cells packed at the cell precision
  kTileRunLength = 6,
  kTileJpeg = 7,
  kTileLzw = 8,
  kTilePng = 9,
};

// Decodes a whole image file in memory (JPEG, PNG or TIFF) into colours, red
// in the low byte, rows top down. Refuses an image of more than `maxPixels`
// pixels before it allocates for it. False when the data cannot be decoded.
class TileDecoder {
 public:
  virtual ~TileDecoder() = default;
  virtual bool decode(std::span<const uint8_t> file, int64_t maxPixels, ColourBitmap& out) = 0;
};

// The parameters of BEGIN TILE ARRAY, in VDC (scaled into the integer space
// of a real VDC format).
struct TileArrayParams {
  VdcPoint position;           // the corner of the image's first cell
  int16_t pathDirection = 0;   // 0, 1, 2, 3: 0, 90, 180, 270 degrees
  int16_t lineDirection = 1;   // 0: 90 degrees from the path, 1: 270
  int32_t tiles[2] = {};       // tiles along the path and the line
  int32_t cellsPerTile[2] = {};
  double cellSize[2] = {};     // VDC units of one cell along the path, the line
  int32_t offset[2] = {};      // cells of the tiles skipped before the image
  int32_t imageCells[2] = {};  // cells of the image along the path, the line
};

// Reads BEGIN TILE ARRAY. kReadOk, or a reader status; counts that are not
// positive (or offsets that are negative) give INVALID_PARAMETER.
int16_t readTileArray(Cursor& c, const CgmState& st, TileArrayParams& out);

// What BITONAL TILE and TILE say about their cells.
struct TileParams {
  int32_t compression = 0;
  int32_t rowPadding = 0;  // rows start on a multiple of this many bits (0: none)
  bool bitonal = false;
  uint32_t colours[2] = {};  // BITONAL TILE: background and foreground
  int32_t precision = 0;     // TILE: bits of a cell's colour (index or component)
  int32_t runCountBits = 16;  // run-length: bits of a run count
  std::span<const uint8_t> data;  // the compressed cells
};

// Reads the parameters of BITONAL TILE or TILE up to their cells. For TILE
// a cell precision of 0 means the metafile's.
int16_t readTile(Cursor& c, const CgmState& st, bool bitonal, TileParams& out);

// Decodes the cells of one tile of nx x ny cells into colours (row by row);
// an image format goes through `decoder`, which may be null (the tile is
// then not decoded). A decoded image larger than the tile is cut, a smaller
// one leaves the rest the background. kReadOk, E_CELLS_SHORT when the data
// ends early, E_WILL_IGNORE when the format is not decoded here.
int16_t decodeTile(const TileParams& tile, const CgmState& st, int32_t nx, int32_t ny, TileDecoder* decoder,
                   std::vector<uint32_t>& out);

// A TIFF file in memory that holds one strip of CCITT data of a bitonal
// image of width x height (T4 1D or 2D, or T6): how CCITT tiles reach the
// system's TIFF decoder.
std::vector<uint8_t> ccittTiff(int32_t compression, int32_t width, int32_t height, std::span<const uint8_t> data);

// The image of a tile array being built: tiles come in order along the
// path, then along the line, and each one's cells that fall inside the
// image are copied into it.
class TileAssembly {
 public:
  TileAssembly(const TileArrayParams& params, uint32_t background);
  const TileArrayParams& params() const { return params_; }
  // Cells of the next tile, nx x ny as the array declares.
  int32_t tileWidth() const { return params_.cellsPerTile[0]; }
  int32_t tileHeight() const { return params_.cellsPerTile[1]; }
  // Whether every tile of the array has come.
  bool complete() const { return next_ >= int64_t{params_.tiles[0]} * params_.tiles[1]; }
  // Places the next tile's cells (tileWidth() x tileHeight(), row by row);
  // an empty span leaves the tile's cells as they are (a tile not drawn).
  void place(std::span<const uint32_t> cells);
  // The image, imageCells[0] x imageCells[1], row by row.
  const std::vector<uint32_t>& image() const { return image_; }

 private:
  TileArrayParams params_;
  std::vector<uint32_t> image_;
  int64_t next_ = 0;
};

}  // namespace cgm
