// Helpers shared by the primitive handlers: reading point lists, encoding
// record payloads and appending the common records.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cgmint/cgmread.h"
#include "cgmint/drawout.h"
#include "cgmint/limits.h"

namespace cgm {

// Reads every whole point left in the parameters (at most `limit`), through
// the transform, into `points`. A point that is cut off at the end of the
// list is left out.
int16_t readPointList(Cursor& c, const CgmState& st, std::vector<DevPoint>& points,
                      std::size_t limit = kMaxElementPoints);

// Reads `n` points through the transform.
int16_t readDevicePoints(Cursor& c, const CgmState& st, std::span<DevPoint> points);

// Payload encoders (little-endian, device coordinates clamped to 16 bits).
void putPoint(std::vector<uint8_t>& out, DevPoint p);
void putPoints(std::vector<uint8_t>& out, std::span<const DevPoint> points);
void putWord(std::vector<uint8_t>& out, int32_t v);
void putSlot(std::vector<uint8_t>& out, int slot);

// A straight line as a 10-byte segment record.
bool appendSegment(DrawOutput& d, int pen, DevPoint a, DevPoint b);
// A record of points (4, 11, 12, 13) over `rect`.
bool appendPointRecord(DrawOutput& d, uint8_t opcode, int slot, std::span<const DevPoint> points, const DevRect& rect);

// A filled record: the brush in the slot byte, then the edge pen (the null
// pen for an invisible edge), then `points` if any.
int16_t appendFilled(DrawOutput& d, CgmState& st, uint8_t opcode, const DevRect& rect,
                     std::span<const DevPoint> points, const char* module, int line);

// Status of an element that could not get its slot or record: traces and
// fails the element, which stops the pass. A refused picture was traced
// already.
int16_t elementFailed(const DrawOutput& d, const char* module, int line);

// Draw `points` (device units, changed in place) as POLYLINE or DISJOINT
// POLYLINE and as POLYGON would: the shapes that other elements are
// approximated by go through these.
int16_t drawLine(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points, bool disjoint = false);
int16_t drawPolygon(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points);
// The same polygon's interior alone, with no edge, for areas whose edges
// are drawn otherwise (by edge flags, or by the primitives of a figure).
int16_t drawPolygonFill(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points);

// The cells of a cell array in colour, row by row (red in the low byte):
// colour indexes looked up in the table or direct colours, at `precision`
// bits (0: the metafile's), packed (mode 1) or as runs of a count and a
// colour (mode 0), each row from a 16-bit boundary. Returns kReadOk, or an
// error code when the data is short or the precision unknown.
int16_t decodeCells(std::span<const uint8_t> data, const CgmState& st, int32_t nx, int32_t ny, int32_t precision,
                    int16_t mode, std::vector<uint32_t>& out);

// Draws nx x ny colours (row by row) into the device rectangle `rect` as a
// colour cell array (record 17): left out when wholly outside the clip
// rectangle, resampled to the device size when it is small, the first cell
// at the right or bottom edge when mirrored. The bitmap is charged to the
// picture beyond the `charged` pixels its cells were charged already;
// kFailure past the picture's cell limits.
int16_t drawColourCells(DrawOutput& d, const CgmState& st, const DevRect& rect, std::span<const uint32_t> colours,
                        int32_t nx, int32_t ny, bool mirrorX, bool mirrorY, int64_t charged = 0);

// Whether a shape the player would draw inside `bounds` (circles, ellipses,
// arcs) is drawn as the polygon or line it approximates instead: in other
// metafiles than library page files, when it crosses the clip rectangle,
// which cuts polygons and lines only, or belongs to a figure's boundary.
bool shapeAsPoints(DrawOutput& d, const CgmState& st, const DevRect& bounds);

// The device points of the ellipse inscribed in `rect`, whole, or from the
// ray through `start` counterclockwise on the screen to the ray through
// `end` as the player draws an arc (the whole ellipse when both rays are
// the same).
std::vector<DevPoint> ellipsePoints(const DevRect& rect);
std::vector<DevPoint> ellipseArcPoints(const DevRect& rect, DevPoint start, DevPoint end);

// Interior styles that draw no interior.
constexpr bool interiorEmpty(int16_t style) { return style == 0 || style == 4; }

// Bounding rectangle of an ellipse of centre c with conjugate half diameters
// u and v (device units).
DevRect ellipseBounds(DevPoint c, DevPoint u, DevPoint v);

}  // namespace cgm
