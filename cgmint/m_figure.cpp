// Figures (class 0, ids 8 and 9; NEW REGION, class 3, id 10; CONNECTING
// EDGE, class 4, id 21): the primitives between BEGIN and END FIGURE are
// its boundary. Lines, curves and connecting edges make open paths that
// NEW REGION and END FIGURE close; END FIGURE fills the closed paths as one
// area with the fill attributes then in force, so that a path inside
// another leaves a hole. Then what the primitives draw of the boundary is
// drawn over the fill, each with the attributes it came with: lines as
// lines, the edges of closed shapes and connecting edges as edges.
// Circles, ellipses and arcs take part as the polygons and lines they
// approximate. A library page file's profile draws each primitive on its
// own.
#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

// What the primitives drew of the boundary, after the fill: each with the
// attributes it came with, cut by the clip rectangle as lines are.
int16_t drawStrokes(DrawOutput& d, CgmState& st, std::vector<FigurePath::Stroke>& strokes) {
  const LineAttributes line = st.cur.line;
  int16_t status = kContinue;
  for (FigurePath::Stroke& s : strokes) {
    if (s.points.size() < 2) continue;
    // An edge is drawn as a line in the edge's type, width and colour.
    const EdgeAttributes& e = s.edgeAttributes;
    st.cur.line = s.edge ? LineAttributes{line.bundle, e.type, e.width, e.colour} : s.line;
    d.changed(AttrGroup::Line);
    status = drawLine(d, st, s.points);
    if (status != kContinue) break;
  }
  st.cur.line = line;
  d.changed(AttrGroup::Line);
  return status;
}

}  // namespace

bool FigurePath::add(std::span<const DevPoint> shape, bool closedShape) {
  if (shape.empty()) return true;
  if (points + shape.size() > kMaxOtherPolygonPoints) return false;
  points += shape.size();
  if (closedShape) {
    closed.emplace_back(shape.begin(), shape.end());
  } else {
    open.insert(open.end(), shape.begin(), shape.end());
  }
  return true;
}

void FigurePath::closeRegion() {
  if (open.size() >= 3) closed.push_back(std::move(open));
  open.clear();
  connect = false;
}

int16_t beginFigure(uint32_t, const uint8_t*, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d || isLibraryPage(st)) return kContinue;
  d->figure().emplace();
  return kContinue;
}

int16_t newRegion(uint32_t, const uint8_t*, CgmState&, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (d && d->figure()) d->figure()->closeRegion();
  return kContinue;
}

int16_t connectingEdge(uint32_t, const uint8_t*, CgmState&, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (d && d->figure()) d->figure()->connect = true;
  return kContinue;
}

int16_t endFigure(uint32_t, const uint8_t*, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d || !d->figure()) return kContinue;
  FigurePath figure = std::move(*d->figure());
  d->figure().reset();
  figure.closeRegion();
  if (figure.closed.empty() || interiorEmpty(st.cur.fill.interiorStyle)) return drawStrokes(*d, st, figure.strokes);
  // The closed paths as one polygon: each path from its start and back, and
  // back along the bridges to the first path's start. With the even-odd
  // rule the bridges cancel out and a path inside another is a hole.
  std::vector<DevPoint> joined;
  for (const std::vector<DevPoint>& path : figure.closed) {
    joined.insert(joined.end(), path.begin(), path.end());
    joined.push_back(path.front());
  }
  for (std::size_t k = figure.closed.size() - 1; k-- > 1;) joined.push_back(figure.closed[k].front());
  // The edges were drawn by the primitives; the fill draws none of its own.
  const int16_t filled = drawPolygonFill(*d, st, joined);
  if (filled != kContinue) return filled;
  return drawStrokes(*d, st, figure.strokes);
}

}  // namespace cgm
