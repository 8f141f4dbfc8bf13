// The graphical primitive (class 4) and attribute (class 5) elements.
#include "tools/cgmwrite/cgmwrite.h"

namespace cgmw {

// Encodes drawing primitives and their style attributes as binary CGM elements. A method here
// appends its operands through the params() encoders and passes the bytes on with an element class
// and id; connectingEdge() has no operands and goes straight to element(). The order of the
// chained calls is the file layout, so swapping two of them changes what a reader decodes. Operand
// widths come from the profile that the precision elements update, so a precision must be written
// before the operands that use it. Attributes act on the primitives that follow them, so they have
// to be written first.
Writer& Writer::polyline(std::span<const Point> pts) { return simple(4, 1, params().points(pts)); }
Writer& Writer::disjointPolyline(std::span<const Point> pts) { return simple(4, 2, params().points(pts)); }
Writer& Writer::polymarker(std::span<const Point> pts) { return simple(4, 3, params().points(pts)); }

// A false final tells the reader that the string goes on in appendText() calls, the last of which
// passes true. The attributes written between the parts apply to the next part, which is how one
// string can change font or colour midway.
Writer& Writer::text(Point at, bool final, std::string_view s) {
  return simple(4, 4, params().point(at).e(final ? 1 : 0).s(s));
}

// The extent dx, dy comes before the position, unlike in text(), and both are encoded at VDC
// width.
Writer& Writer::restrictedText(int32_t dx, int32_t dy, Point at, bool final, std::string_view s) {
  return simple(4, 5, params().vdc(dx).vdc(dy).point(at).e(final ? 1 : 0).s(s));
}

Writer& Writer::appendText(bool final, std::string_view s) { return simple(4, 6, params().e(final ? 1 : 0).s(s)); }
Writer& Writer::polygon(std::span<const Point> pts) { return simple(4, 7, params().points(pts)); }

// Points and flags are interleaved as x, y, flag, so neither list can be written in one go. A
// point without a flag gets 1, and surplus flags are ignored: four points with flags {0, 2} are
// written with 0, 2, 1, 1.
Writer& Writer::polygonSet(std::span<const Point> pts, std::span<const int16_t> edgeFlags) {
  Params p = params();
  for (std::size_t k = 0; k < pts.size(); ++k) p.point(pts[k]).e(k < edgeFlags.size() ? edgeFlags[k] : 1);
  return simple(4, 8, p);
}

// The cells are copied as they are, so the caller has to pack them to suit nx, ny, localPrecision
// and mode.
Writer& Writer::cellArray(Point p, Point q, Point r, int32_t nx, int32_t ny, int32_t localPrecision,
                          int16_t mode, std::span<const uint8_t> cells) {
  return simple(4, 9, params().point(p).point(q).point(r).i(nx).i(ny).i(localPrecision).e(mode).raw(cells));
}

// The point count is written here, unlike in polyline(), because the data string follows the
// points and a reader could not otherwise tell where they end.
Writer& Writer::generalizedDrawingPrimitive(int32_t id, std::span<const Point> pts, std::string_view data) {
  return simple(4, 10, params().i(id).i(static_cast<int32_t>(pts.size())).points(pts).s(data));
}

Writer& Writer::rectangle(Point first, Point second) { return simple(4, 11, params().point(first).point(second)); }
Writer& Writer::circle(Point centre, int32_t radius) { return simple(4, 12, params().point(centre).vdc(radius)); }

Writer& Writer::circularArc3Point(Point start, Point mid, Point end) {
  return simple(4, 13, params().point(start).point(mid).point(end));
}

// Same operands as circularArc3Point() with the close type added last; the id tells a reader
// whether to expect it.
Writer& Writer::circularArc3PointClose(Point start, Point mid, Point end, int16_t closeType) {
  return simple(4, 14, params().point(start).point(mid).point(end).e(closeType));
}

// The two vectors are directions from the centre and need not end on the arc, since the radius is
// given separately.
Writer& Writer::circularArcCentre(Point centre, Point startVector, Point endVector, int32_t radius) {
  return simple(4, 15, params().point(centre).point(startVector).point(endVector).vdc(radius));
}

Writer& Writer::circularArcCentreClose(Point centre, Point startVector, Point endVector, int32_t radius,
                                       int16_t closeType) {
  return simple(4, 16, params().point(centre).point(startVector).point(endVector).vdc(radius).e(closeType));
}

// Operands match circularArcCentre() exactly. Only the id, 20 instead of 15, reverses the drawing
// direction, so a change to one layout belongs in both.
Writer& Writer::circularArcCentreReversed(Point centre, Point startVector, Point endVector, int32_t radius) {
  return simple(4, 20, params().point(centre).point(startVector).point(endVector).vdc(radius));
}

Writer& Writer::connectingEdge() { return element(4, 21); }

// The record goes through s(), which puts its length in front, while the cells are raw and run to
// the end of the element. That is why the cells have to come last.
Writer& Writer::bitonalTile(int32_t compression, int32_t rowPadding, const Colour& background,
                            const Colour& foreground, std::span<const uint8_t> record, std::span<const uint8_t> cells) {
  // The view is built from pointer and size, so zero bytes inside the record are kept.
  const std::string_view sdr(reinterpret_cast<const char*>(record.data()), record.size());
  return simple(4, 28, params().ix(compression).i(rowPadding).co(background).co(foreground).s(sdr).raw(cells));
}

// Differs from bitonalTile() in carrying a cell precision where that one has its two colours.
Writer& Writer::tile(int32_t compression, int32_t rowPadding, int32_t cellPrecision, std::span<const uint8_t> record,
                     std::span<const uint8_t> cells) {
  const std::string_view sdr(reinterpret_cast<const char*>(record.data()), record.size());
  return simple(4, 29, params().ix(compression).i(rowPadding).i(cellPrecision).s(sdr).raw(cells));
}

Writer& Writer::hyperbolicArc(Point centre, Point transverse, Point conjugate, Point startVector,
                              Point endVector) {
  return simple(4, 22, params().point(centre).point(transverse).point(conjugate).point(startVector).point(endVector));
}

Writer& Writer::parabolicArc(Point tangentIntersection, Point start, Point end) {
  return simple(4, 23, params().point(tangentIntersection).point(start).point(end));
}

// Only the control point count is written. A reader works out the number of knots as that count
// plus the order, so the caller must supply exactly that many: order 4 with 7 control points takes
// 11 knots. With any other number, start and end would be read from the wrong place.
Writer& Writer::nonUniformBSpline(int32_t order, std::span<const Point> ctrl, std::span<const double> knots,
                                  double start, double end) {
  Params p = params();
  p.i(order).i(static_cast<int32_t>(ctrl.size())).points(ctrl);
  for (double k : knots) p.r(k);
  return simple(4, 24, p.r(start).r(end));
}

// Knots follow the same rule as in nonUniformBSpline(). The weights have no count of their own
// either, so there must be one for each control point, in the same order.
Writer& Writer::nonUniformRationalBSpline(int32_t order, std::span<const Point> ctrl, std::span<const double> knots,
                                          std::span<const double> weights, double start, double end) {
  Params p = params();
  p.i(order).i(static_cast<int32_t>(ctrl.size())).points(ctrl);
  for (double k : knots) p.r(k);
  for (double w : weights) p.r(w);
  return simple(4, 25, p.r(start).r(end));
}

// No count is written, so the number of curves follows from continuity and the length of the
// element.
Writer& Writer::polybezier(int32_t continuity, std::span<const Point> pts) {
  return simple(4, 26, params().ix(continuity).points(pts));
}

// cdp1 and cdp2 are end points of two conjugate diameters, given as positions rather than offsets
// from the centre. The elliptical arcs below begin with the same three points.
Writer& Writer::ellipse(Point centre, Point cdp1, Point cdp2) {
  return simple(4, 17, params().point(centre).point(cdp1).point(cdp2));
}

Writer& Writer::ellipticalArc(Point centre, Point cdp1, Point cdp2, Point startVector, Point endVector) {
  return simple(4, 18, params().point(centre).point(cdp1).point(cdp2).point(startVector).point(endVector));
}

Writer& Writer::ellipticalArcClose(Point centre, Point cdp1, Point cdp2, Point startVector, Point endVector,
                                   int16_t closeType) {
  return simple(4, 19,
                params().point(centre).point(cdp1).point(cdp2).point(startVector).point(endVector).e(closeType));
}

Writer& Writer::lineBundleIndex(int32_t v) { return simple(5, 1, params().ix(v)); }
Writer& Writer::lineType(int32_t v) { return simple(5, 2, params().ix(v)); }
// Shares id 3 with lineWidthScaled(); only the operand differs, a VDC length here and a real
// there. A reader picks the decoding from the mode last set by lineWidthSpecificationMode(), and
// nothing here checks it, so the caller must use the variant that fits.
Writer& Writer::lineWidth(int32_t vdc) { return simple(5, 3, params().vdc(vdc)); }
Writer& Writer::lineWidthScaled(double factor) { return simple(5, 3, params().r(factor)); }
Writer& Writer::lineColour(const Colour& c) { return simple(5, 4, params().co(c)); }
Writer& Writer::markerBundleIndex(int32_t v) { return simple(5, 5, params().ix(v)); }
Writer& Writer::markerType(int32_t v) { return simple(5, 6, params().ix(v)); }
// Pairs with markerSizeScaled() under id 7 in the same way, governed by
// markerSizeSpecificationMode().
Writer& Writer::markerSize(int32_t vdc) { return simple(5, 7, params().vdc(vdc)); }
Writer& Writer::markerSizeScaled(double factor) { return simple(5, 7, params().r(factor)); }
Writer& Writer::markerColour(const Colour& c) { return simple(5, 8, params().co(c)); }
Writer& Writer::textBundleIndex(int32_t v) { return simple(5, 9, params().ix(v)); }
Writer& Writer::textFontIndex(int32_t v) { return simple(5, 10, params().ix(v)); }
Writer& Writer::textPrecision(int16_t v) { return simple(5, 11, params().e(v)); }
Writer& Writer::characterExpansionFactor(double v) { return simple(5, 12, params().r(v)); }
Writer& Writer::characterSpacing(double v) { return simple(5, 13, params().r(v)); }
Writer& Writer::textColour(const Colour& c) { return simple(5, 14, params().co(c)); }
Writer& Writer::characterHeight(int32_t vdc) { return simple(5, 15, params().vdc(vdc)); }

// Two vectors, up first and then base. Their directions turn and slant the text, and the height
// comes from characterHeight().
Writer& Writer::characterOrientation(int32_t xUp, int32_t yUp, int32_t xBase, int32_t yBase) {
  return simple(5, 16, params().vdc(xUp).vdc(yUp).vdc(xBase).vdc(yBase));
}

Writer& Writer::textPath(int16_t v) { return simple(5, 17, params().e(v)); }

// The two continuous values are written even when the enumerated alignments do not use them, since
// the element has a fixed set of operands.
Writer& Writer::textAlignment(int16_t horizontal, int16_t vertical, double contH, double contV) {
  return simple(5, 18, params().e(horizontal).e(vertical).r(contH).r(contV));
}

Writer& Writer::characterSetIndex(int32_t v) { return simple(5, 19, params().ix(v)); }
Writer& Writer::alternateCharacterSetIndex(int32_t v) { return simple(5, 20, params().ix(v)); }
Writer& Writer::restrictedTextType(int32_t v) { return simple(5, 42, params().ix(v)); }
Writer& Writer::fillBundleIndex(int32_t v) { return simple(5, 21, params().ix(v)); }
Writer& Writer::interiorStyle(int16_t v) { return simple(5, 22, params().e(v)); }
Writer& Writer::fillColour(const Colour& c) { return simple(5, 23, params().co(c)); }
Writer& Writer::hatchIndex(int32_t v) { return simple(5, 24, params().ix(v)); }
Writer& Writer::patternIndex(int32_t v) { return simple(5, 25, params().ix(v)); }
Writer& Writer::edgeBundleIndex(int32_t v) { return simple(5, 26, params().ix(v)); }
Writer& Writer::edgeType(int32_t v) { return simple(5, 27, params().ix(v)); }
// Pairs with edgeWidthScaled() under id 28, governed by edgeWidthSpecificationMode().
Writer& Writer::edgeWidth(int32_t vdc) { return simple(5, 28, params().vdc(vdc)); }
Writer& Writer::edgeWidthScaled(double factor) { return simple(5, 28, params().r(factor)); }
Writer& Writer::edgeColour(const Colour& c) { return simple(5, 29, params().co(c)); }
Writer& Writer::edgeVisibility(int16_t on) { return simple(5, 30, params().e(on)); }
Writer& Writer::fillReferencePoint(Point p) { return simple(5, 31, params().point(p)); }

// The cell count is not written separately; a reader expects nx * ny colours, so a 2 by 3 pattern
// needs six cells.
Writer& Writer::patternTable(int32_t index, int32_t nx, int32_t ny, int32_t localPrecision,
                             std::span<const Colour> cells) {
  Params p = params();
  p.ix(index).i(nx).i(ny).i(localPrecision);
  // co() chooses the direct or indexed form for each cell by itself, so the cells must all be of
  // the kind that the colour selection mode announces.
  for (const Colour& c : cells) p.co(c);
  return simple(5, 32, p);
}

Writer& Writer::patternSize(int32_t hx, int32_t hy, int32_t wx, int32_t wy) {
  return simple(5, 33, params().vdc(hx).vdc(hy).vdc(wx).vdc(wy));
}

// The colours fill consecutive entries from start on: start 8 with three colours sets 8, 9 and 10.
// Entries are written as direct RGB even in indexed mode, because they define what the indices
// mean.
Writer& Writer::colourTable(uint32_t start, std::span<const Rgb> colours) {
  Params p = params();
  p.ci(start);
  for (const Rgb& c : colours) p.cd(c);
  return simple(5, 34, p);
}

// Pairs are written without a count, so a reader takes them until the element ends.
Writer& Writer::aspectSourceFlags(std::span<const std::pair<int16_t, int16_t>> flags) {
  Params p = params();
  for (const auto& [type, value] : flags) p.e(type).e(value);
  return simple(5, 35, p);
}

}  // namespace cgmw
