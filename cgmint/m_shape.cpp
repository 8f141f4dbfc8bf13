// Rectangles, circles and ellipses (class 4, ids 11, 12, 17): records that
// the player draws with GDI's own shapes inside their rectangle, or, where
// the clip rectangle cuts them or a figure takes them in, the polygons they
// approximate.
#include <algorithm>

#include "cgmint/cgmmap.h"
#include "cgmint/clip.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_shape";

DevRect spanned(DevPoint a, DevPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int16_t outlineShape(DrawOutput& d, CgmState& st, uint8_t opcode, const DevRect& rect, int line) {
  const int pen = d.edgePen(st);
  if (pen == kLookupFailed || !d.append(opcode, static_cast<uint8_t>(pen), rect, {}))
    return elementFailed(d, kModule, line);
  return kContinue;
}

// A circle or ellipse cut by the clip rectangle or in a figure: the polygon
// it approximates.
int16_t drawEllipsePoints(DrawOutput& d, CgmState& st, const DevRect& rect) {
  std::vector<DevPoint>& points = d.points();
  points = ellipsePoints(rect);
  return drawPolygon(d, st, points);
}

}  // namespace

int16_t rectangle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  DevPoint corners[2];
  if (readFailed(readDevicePoints(c, st, corners), kModule, __LINE__)) return kMalformed;
  const DevRect rect = spanned(corners[0], corners[1]);
  const std::optional<DevRect> clip = deviceClip(st);
  if (clip && !overlaps(rect, *clip)) return kContinue;
  const bool cut =
      clip && (rect.left < clip->left || rect.right > clip->right || rect.top < clip->top || rect.bottom > clip->bottom);
  // Cut by the clip rectangle, or a part of a figure's boundary: drawn as
  // the polygon it is, which clips and joins the figure.
  if (cut || d->figure()) {
    std::vector<DevPoint>& points = d->points();
    points = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    return drawPolygon(*d, st, points);
  }
  if (!interiorEmpty(st.cur.fill.interiorStyle)) return appendFilled(*d, st, kPpRectangleFilled, rect, {}, kModule, __LINE__);
  if (st.cur.edge.visibility == 0) return kContinue;
  return outlineShape(*d, st, kPpRectangleOutline, rect, __LINE__);
}

int16_t circle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  VdcPoint centre;
  int32_t r = 0;
  if (readFailed(readPoint(c, st.cur.vdcFormat, centre), kModule, __LINE__) ||
      readFailed(readVdc(c, st.cur.vdcFormat, r), kModule, __LINE__)) {
    return kMalformed;
  }
  // With 32-bit VDC the corners may lie beyond the 32-bit range.
  const int64_t x = centre.x, y = centre.y, radius = r;
  const DevPoint a = toDevice(st.map.transform, x - radius, y - radius);
  const DevPoint b = toDevice(st.map.transform, x + radius, y + radius);
  const DevRect rect = spanned(a, b);
  if (shapeAsPoints(*d, st, rect)) return drawEllipsePoints(*d, st, rect);
  const int16_t style = st.cur.fill.interiorStyle;
  if ((st.cur.edge.visibility != 0 && style == 0) || style == 4)
    return outlineShape(*d, st, kPpCircleOutline, rect, __LINE__);
  return appendFilled(*d, st, kPpCircleFilled, rect, {}, kModule, __LINE__);
}

int16_t ellipse(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  DevPoint p[3];  // centre and the ends of the two conjugate diameters
  if (readFailed(readDevicePoints(c, st, p), kModule, __LINE__)) return kMalformed;
  DevRect rect = ellipseBounds(p[0], {p[1].x - p[0].x, p[1].y - p[0].y}, {p[2].x - p[0].x, p[2].y - p[0].y});
  const bool visible = st.cur.edge.visibility != 0;
  // A wide edge is kept inside the ellipse; an invisible one takes no room.
  const int32_t inset = visible && st.cur.edge.width > 1 ? st.cur.edge.width - 1 : 0;
  if (inset > 0) {
    const int32_t cx = p[0].x, cy = p[0].y;
    rect = {std::min(rect.left + inset, cx), std::min(rect.top + inset, cy), std::max(rect.right - inset, cx),
            std::max(rect.bottom - inset, cy)};
  }
  if (shapeAsPoints(*d, st, rect)) return drawEllipsePoints(*d, st, rect);
  if (!interiorEmpty(st.cur.fill.interiorStyle)) return appendFilled(*d, st, kPpEllipseFilled, rect, {}, kModule, __LINE__);
  if (!visible) return kContinue;
  return outlineShape(*d, st, kPpEllipseOutline, rect, __LINE__);
}

}  // namespace cgm
