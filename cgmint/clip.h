// Clipping to the clip rectangle in device units. A library page file's
// profile never clips (its pages keep what they always showed); other
// metafiles clip by the clip rectangle and indicator, with the standard's
// defaults: clipping on, to the VDC extent.
//
// What is clipped: lines and curves drawn as lines, polygons, rectangles,
// and circles, ellipses and arcs (drawn as the polygons and lines they
// approximate where they cross the edge); markers and cell arrays wholly
// outside are left out. Not clipped yet: text that crosses the edge.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "cgmint/cgmstate.h"

namespace cgm {

// The device rectangle the current primitives are clipped to (normalised,
// edges included), or nothing when they are not clipped.
std::optional<DevRect> deviceClip(const CgmState& st);

// The pieces of a polyline inside `clip`, each of two or more points.
std::vector<std::vector<DevPoint>> clipPolyline(std::span<const DevPoint> points, const DevRect& clip);

// A polygon cut to `clip` (Sutherland and Hodgman); empty when nothing of it
// is inside.
std::vector<DevPoint> clipPolygon(std::span<const DevPoint> points, const DevRect& clip);

// Whether two normalised rectangles share a point.
constexpr bool overlaps(const DevRect& a, const DevRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace cgm
