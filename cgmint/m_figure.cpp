// Figures (class 0, ids 8 and 9; NEW REGION, class 3, id 10; CONNECTING
// EDGE, class 4, id 21): the primitives between BEGIN and END FIGURE draw
// their lines and edges as they come, and their boundaries are gathered
// into closed paths that END FIGURE fills as one area with the fill
// attributes then in force, so that a path inside another leaves a hole.
// Circles, ellipses and arcs take part as the polygons and lines they
// approximate. A library page file's profile draws each primitive on its
// own.
#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_figure";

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
  if (figure.closed.empty() || interiorEmpty(st.cur.fill.interiorStyle)) return kContinue;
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
  const int16_t visibility = st.cur.edge.visibility;
  st.cur.edge.visibility = 0;
  d->changed(AttrGroup::Edge);
  const int16_t filled = drawPolygon(*d, st, joined);
  st.cur.edge.visibility = visibility;
  d->changed(AttrGroup::Edge);
  if (filled != kContinue) traceError(kModule, __LINE__, E_WILL_IGNORE);
  return filled;
}

}  // namespace cgm
