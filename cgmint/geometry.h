// Device-space geometry of the drawing elements, worked out once while a
// picture is built: which segment record a straight line becomes, the shift
// that centres wide pens, the thin-bar test for filled polygons and the
// sampling of cell arrays. Portable and free of GDI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cgm {

struct DevPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const DevPoint&, const DevPoint&) = default;
};

struct DevRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const DevRect&, const DevRect&) = default;
};

// Segment records store a straight line as its bounding rectangle plus an
// opcode that says which edge or diagonal of it the line is.
enum SegmentOpcode : uint8_t {
  kSegmentVertical = 7,
  kSegmentHorizontal = 8,
  kSegmentFalling = 9,  // top-left to bottom-right
  kSegmentRising = 10,  // bottom-left to top-right
};

struct Segment {
  SegmentOpcode opcode;
  DevRect rect;  // normalised
};

Segment SegmentBetween(DevPoint a, DevPoint b);

// The two points a segment record stands for, as the player draws them.
void SegmentEnds(const Segment& segment, DevPoint& from, DevPoint& to);

// Pens of two or more units are centred on the line by moving every point
// up and left by half the width.
void ShiftForPen(std::span<DevPoint> points, int penWidth);

// Bounding rectangle of a point run (normalised); empty runs give {0,0,0,0}.
DevRect BoundsOf(std::span<const DevPoint> points);

// A filled polygon that is really a bar one device unit thick: returns the
// two end points of the line that draws it, or nothing.
std::optional<std::pair<DevPoint, DevPoint>> ThinBar(std::span<const DevPoint> points);

// Cell arrays: every cell is three bits (red, green, blue at one bit each),
// rows padded to 16 bits; a cell counts as set when its first bit is set.
struct CellArray {
  std::span<const uint8_t> bits;  // packed rows as stored in the metafile
  int32_t nx = 0;                 // cells per row
  int32_t ny = 0;                 // rows
};

// Bytes of one packed row of `nx` cells.
size_t CellRowBytes(int32_t nx);

// A monochrome bitmap, one bit per pixel, most significant bit first, rows
// padded to 16 bits (the layout CreateBitmap takes).
struct MonoBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;
  bool pixel(int32_t x, int32_t y) const;
};

// Samples the cells to a width x height bitmap by nearest neighbour; a set
// cell gives a set pixel. `mirrorX` and `mirrorY` run the cells from the last
// column or row. Rows missing from the data count as clear. Returns an empty
// bitmap when the sizes are not positive or the bitmap would be absurdly large.
MonoBitmap SampleCells(const CellArray& cells, int32_t width, int32_t height, bool mirrorX, bool mirrorY);

// A colour bitmap, one colour a pixel (red in the low byte), rows top down.
struct ColourBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Samples nx x ny colours (row by row, first cell first) to a width x height
// bitmap as SampleCells does; empty on the same conditions.
ColourBitmap SampleColourCells(std::span<const uint32_t> cells, int32_t nx, int32_t ny, int32_t width,
                               int32_t height, bool mirrorX, bool mirrorY);

}  // namespace cgm
