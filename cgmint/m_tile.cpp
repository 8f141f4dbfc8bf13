// Tile arrays (class 0, ids 19 and 20; class 4, ids 28 and 29): BEGIN TILE
// ARRAY opens the array's image, each BITONAL TILE or TILE is decoded into
// it in turn, and END TILE ARRAY draws the image as one colour cell array
// placed by the array's position, directions and cell sizes. A library page
// file's profile has no tiles: there they are left out as before.
//
// Not handled: the LZW compression type, and tiles outside a tile array.
#include <algorithm>
#include <cmath>

#include "cgmint/cgmmap.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"
#include "cgmint/tiles.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_tile";
constexpr double kFarAway = 1e12;  // beyond any VDC a point can be mapped from

struct Direction {
  int x;
  int y;
};

// The VDC direction of the cell path, and of the line progression turned
// 90 or 270 degrees from it.
Direction pathDirection(int16_t path) {
  constexpr Direction kPath[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  return kPath[path & 3];
}
Direction lineDirection(Direction path, int16_t line) {
  return line == 0 ? Direction{-path.y, path.x} : Direction{path.y, -path.x};
}

DevPoint deviceAt(const Matrix& t, const VdcPoint& origin, double dx, double dy) {
  const auto whole = [](double v) { return static_cast<int64_t>(std::llround(std::clamp(v, -kFarAway, kFarAway))); };
  return toDevice(t, origin.x + whole(dx), origin.y + whole(dy));
}

// The VDC length of `cells` cells of `size` along `direction`. Some
// producers write the number of cells a VDC unit holds in place of the
// size of a cell: an image that would then reach beyond the VDC extent
// while the inverse fits inside it is taken that way.
double imageLength(const CgmState& st, int32_t cells, double size, Direction direction) {
  const VdcPoint* e = st.cur.extent;
  const double extent = direction.x != 0 ? std::abs(double(e[1].x) - e[0].x) : std::abs(double(e[1].y) - e[0].y);
  const double length = cells * size;
  // Sizes of real VDC were read into the scaled integer space; a count of
  // cells a unit holds scales the other way.
  const double scale = isRealVdc(st.cur.vdcFormat) ? std::ldexp(1.0, vdcShift(st.cur.vdcFormat)) : 1.0;
  const double inverse = size > 0 ? cells / (size / scale) * scale : 0;
  if (inverse > 0 && extent > 0 && length > extent && inverse <= extent) return inverse;
  return length;
}

// Draws the image of a finished array: the cell path runs along the device
// x or y axis (the transform neither turns nor shears), so the image is
// turned over its diagonal when the path is vertical on the device.
int16_t drawArray(DrawOutput& d, const CgmState& st, const TileAssembly& array) {
  const TileArrayParams& a = array.params();
  const Direction path = pathDirection(a.pathDirection);
  const Direction line = lineDirection(path, a.lineDirection);
  const int32_t w = a.imageCells[0], h = a.imageCells[1];
  const double pathLength = imageLength(st, w, a.cellSize[0], path);
  const double lineLength = imageLength(st, h, a.cellSize[1], line);
  const Matrix& t = st.map.transform;
  const DevPoint p = deviceAt(t, a.position, 0, 0);
  const DevPoint alongPath = deviceAt(t, a.position, path.x * pathLength, path.y * pathLength);
  const DevPoint alongLine = deviceAt(t, a.position, line.x * lineLength, line.y * lineLength);
  const DevPoint far{alongPath.x + alongLine.x - p.x, alongPath.y + alongLine.y - p.y};
  const int32_t left = std::min(p.x, far.x), top = std::min(p.y, far.y);
  const DevRect rect{left, top, left + std::max(std::abs(far.x - p.x), 1), top + std::max(std::abs(far.y - p.y), 1)};
  // The image's cells were charged when the array began.
  const int64_t charged = int64_t{w} * h;
  if (path.x != 0) {
    return drawColourCells(d, st, rect, array.image(), w, h, alongPath.x < p.x, alongLine.y < p.y, charged);
  }
  std::vector<uint32_t> turned(array.image().size());
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      turned[std::size_t(i) * std::size_t(h) + std::size_t(j)] = array.image()[std::size_t(j) * std::size_t(w) + std::size_t(i)];
  return drawColourCells(d, st, rect, turned, h, w, alongLine.x < p.x, alongPath.y < p.y, charged);
}

int16_t tileElement(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool bitonal) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  TileAssembly* array = d->tileArray().get();
  // Outside a tile array (and in a library page file, which opens none) a
  // tile has no place: it is left out.
  if (!array) return kMalformed;
  Cursor c(params, length);
  TileParams tile;
  if (readFailed(readTile(c, st, bitonal, tile), kModule, __LINE__)) {
    array->place({});
    return kMalformed;
  }
  std::vector<uint32_t> cells;
  const int16_t status = decodeTile(tile, st, array->tileWidth(), array->tileHeight(), d->tileDecoder(), cells);
  if (status != kReadOk) {
    // The tile's place stays empty; the rest of the array is still drawn.
    traceError(kModule, __LINE__, status);
    array->place({});
    return kMalformed;
  }
  array->place(cells);
  return kContinue;
}

}  // namespace

int16_t beginTileArray(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  if (isLibraryPage(st)) return kMalformed;
  d->tileArray().reset();
  Cursor c(params, length);
  TileArrayParams a;
  if (readFailed(readTileArray(c, st, a), kModule, __LINE__)) return kMalformed;
  // The image is held whole until the array ends: it is charged as a
  // cell array bitmap of 32 bits a cell before it is made (and the bitmap
  // drawn from it only for what it adds).
  if (int64_t{a.imageCells[0]} * a.imageCells[1] > kMaxCellBitmapPixels) {
    traceError(kModule, __LINE__, E_WILL_IGNORE);
    return kMalformed;
  }
  if (!d->chargeCells(a.imageCells[0], a.imageCells[1], 32)) return kFailure;
  d->tileArray() = std::make_unique<TileAssembly>(a, st.cur.background.value());
  return kContinue;
}

int16_t endTileArray(uint32_t, const uint8_t*, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  const std::unique_ptr<TileAssembly> array = std::move(d->tileArray());
  if (!array) return kContinue;
  return drawArray(*d, st, *array);
}

int16_t bitonalTile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return tileElement(length, params, st, out, true);
}

int16_t tile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return tileElement(length, params, st, out, false);
}

}  // namespace cgm
