// Writer of binary metafiles (ISO 8632-3), element by element, into memory.
//
// Usage:
//
//   cgmw::Writer w;                      // 16-bit I/IX/VDC, 8-bit colour, 16.16 fixed reals
//   w.beginMetafile("PAGES");
//   w.metafileVersion(1);
//   w.fontList({"Times-Roman", "Helvetica"});
//   w.beginPicture("page 1");
//   w.vdcExtent({0, 0}, {6120, 7920});
//   w.backgroundColour({255, 255, 255});
//   w.beginPictureBody();
//   w.lineColour(cgmw::Colour::index(1));
//   w.polyline({{100, 100}, {6000, 100}});
//   w.text({100, 7000}, true, "Chapter 1");
//   w.endPicture();
//   w.endMetafile();
//   std::vector<uint8_t> file = w.take();
//
// The typed helpers encode their parameters with the writer's profile; the
// precision elements (INTEGER PRECISION, VDC INTEGER PRECISION, COLOUR
// PRECISION, ...) update the profile, so later elements follow them. To write
// deliberately broken or unusual metafiles, use element() with a Params list
// or raw bytes, and Form to force the long form or partitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cgmw {

// Precisions used to encode parameters; the defaults are the profile the
// viewer's interpreter reads.
struct Profile {
  int integerBits = 16;      // I: 8, 16, 24 or 32
  int indexBits = 16;        // IX: 8, 16, 24 or 32
  int vdcBits = 16;          // VDC (integer): 8, 16, 24 or 32
  int colourBits = 8;        // CD components: 8, 16, 24 or 32
  int colourIndexBits = 8;   // CI: 8, 16, 24 or 32
  bool directColour = false; // COLOUR SELECTION MODE in effect (informational)
};

struct Point {
  int32_t x;
  int32_t y;
};

struct Rgb {
  uint32_t r;
  uint32_t g;
  uint32_t b;
};

// A colour parameter (CO): an index or a direct colour.
struct Colour {
  bool isDirect = false;
  uint32_t idx = 0;
  Rgb value{0, 0, 0};
  static Colour index(uint32_t i) { return {false, i, {0, 0, 0}}; }
  static Colour direct(Rgb c) { return {true, 0, c}; }
};

// A parameter list encoded big-endian with a profile.
class Params {
 public:
  explicit Params(const Profile& profile = Profile{}) : profile_(profile) {}

  Params& i(int32_t v);          // integer at the integer precision
  Params& ix(int32_t v);         // index at the index precision
  Params& e(int16_t v);          // enumerated, always 16 bits
  Params& vdc(int32_t v);        // VDC at the VDC integer precision
  Params& point(Point p);        // two VDC
  Params& points(std::span<const Point> ps);
  Params& ci(uint32_t v);        // colour index at the colour index precision
  Params& cd(Rgb c);             // direct colour at the colour precision
  Params& co(const Colour& c);   // ci or cd as the colour says
  Params& r(double v);           // real as 16.16 fixed point (16-bit whole part, 16-bit fraction)
  Params& rRaw(int32_t fixed);   // real given as raw 16.16
  // String (S or SF): short form below 255 characters, else long form; with
  // forceLong the long form is used for any length. A string longer than
  // 32767 characters is written as long-form parts with the continuation flag.
  Params& s(std::string_view text, bool forceLong = false);
  Params& sf(std::string_view text, bool forceLong = false) { return s(text, forceLong); }
  // Raw big-endian integers of a given width and raw bytes.
  Params& u8(uint8_t v);
  Params& u16(uint16_t v);
  Params& u32(uint32_t v);
  Params& raw(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const Profile& profile() const { return profile_; }

 private:
  Params& uint(uint32_t v, int bits);
  Profile profile_;
  std::vector<uint8_t> bytes_;
};

// BEGIN TILE ARRAY: the position of the image's first cell, the cell path
// (0 to 3: 0 to 270 degrees) and line progression (0: 90, 1: 270 degrees)
// directions, tiles and cells per tile along the path and the line, the
// cell sizes (reals), the cells skipped before the image and the image's
// cells (0: the rest).
struct TileArray {
  Point position{0, 0};
  int16_t path = 0;
  int16_t line = 1;
  int32_t tiles[2] = {1, 1};
  int32_t cellsPerTile[2] = {1, 1};
  double cellSize[2] = {1.0, 1.0};
  int32_t offset[2] = {0, 0};
  int32_t imageCells[2] = {0, 0};
};

// How an element is framed on the stream.
struct Form {
  bool longForm = false;   // long form even for a parameter length below 31
  uint16_t partition = 0;  // > 0: split the parameters into partitions of this many bytes
};

class Writer {
 public:
  explicit Writer(const Profile& profile = Profile{}) : profile_(profile) {}

  // A parameter list with the writer's current profile.
  Params params() const { return Params(profile_); }
  // A writer with the same profile and empty output, e.g. for the elements
  // inside METAFILE DEFAULTS REPLACEMENT.
  Writer sub() const { return Writer(profile_); }

  // Any element: header in short or long form, the parameters, a pad byte
  // after an odd length. Parameters longer than 32767 bytes are partitioned.
  Writer& element(int cls, int id, std::span<const uint8_t> params, Form form = Form{});
  Writer& element(int cls, int id, const Params& params, Form form = Form{}) {
    return element(cls, id, std::span<const uint8_t>(params.bytes()), form);
  }
  Writer& element(int cls, int id) { return element(cls, id, std::span<const uint8_t>()); }
  // Bytes appended as they are (for truncated or malformed streams).
  Writer& raw(std::span<const uint8_t> bytes);

  // Class 0: delimiters.
  Writer& beginMetafile(std::string_view name);
  Writer& endMetafile();
  Writer& beginPicture(std::string_view name);
  Writer& beginPictureBody();
  Writer& endPicture();
  // Structure: figures, segments, application structures (id and type
  // strings, the inheritance flag).
  Writer& beginFigure();
  Writer& endFigure();
  Writer& beginSegment(int32_t name);
  Writer& endSegment();
  Writer& beginApplicationStructure(std::string_view id, std::string_view type, int16_t inheritance);
  Writer& beginApplicationStructureBody();
  Writer& endApplicationStructure();
  Writer& beginTileArray(const TileArray& array);
  Writer& endTileArray();
  Writer& applicationStructureAttribute(std::string_view type, std::span<const uint8_t> record);

  // Class 1: metafile descriptor.
  Writer& metafileVersion(int32_t v);
  Writer& metafileDescription(std::string_view text);
  Writer& vdcType(int16_t type);
  Writer& integerPrecision(int32_t bits);
  Writer& realPrecision(int16_t form, int32_t whole, int32_t fraction);
  Writer& indexPrecision(int32_t bits);
  Writer& colourPrecision(int32_t bits);
  Writer& colourIndexPrecision(int32_t bits);
  Writer& maximumColourIndex(uint32_t max);
  Writer& colourValueExtent(Rgb min, Rgb max);
  Writer& metafileElementList(std::span<const std::pair<int32_t, int32_t>> classIdPairs);
  // The inner elements come from a sub() writer.
  Writer& metafileDefaultsReplacement(std::span<const uint8_t> innerElements, Form form = Form{});
  Writer& fontList(std::initializer_list<std::string_view> names);
  Writer& fontList(std::span<const std::string> names);
  Writer& characterSetList(std::span<const std::pair<int16_t, std::string>> sets);
  Writer& characterCodingAnnouncer(int16_t announcer);

  // Class 2: picture descriptor.
  Writer& scalingMode(int16_t mode, double metricScale = 1.0);
  Writer& colourSelectionMode(int16_t mode);  // also switches the profile's directColour
  Writer& lineWidthSpecificationMode(int16_t mode);
  Writer& markerSizeSpecificationMode(int16_t mode);
  Writer& edgeWidthSpecificationMode(int16_t mode);
  Writer& vdcExtent(Point first, Point second);
  Writer& backgroundColour(Rgb c);
  // A private (negative) line and edge type's dash pattern: the repeat
  // length in VDC (absolute line width mode) or as a factor of the line
  // width (the other modes), then the relative lengths of dash, gap ...
  Writer& lineAndEdgeTypeDefinition(int32_t type, int32_t repeatVdc, std::span<const int32_t> elements);
  Writer& lineAndEdgeTypeDefinitionScaled(int32_t type, double repeat, std::span<const int32_t> elements);

  // Class 3: control.
  Writer& vdcIntegerPrecision(int32_t bits);
  Writer& vdcRealPrecision(int16_t form, int32_t whole, int32_t fraction);
  Writer& auxiliaryColour(const Colour& c);
  Writer& transparency(int16_t on);
  Writer& clipRectangle(Point first, Point second);
  Writer& clipIndicator(int16_t on);

  // Class 4: graphical primitives.
  Writer& polyline(std::span<const Point> pts);
  Writer& polyline(std::initializer_list<Point> pts) { return polyline(std::span(pts.begin(), pts.size())); }
  Writer& disjointPolyline(std::span<const Point> pts);
  Writer& polymarker(std::span<const Point> pts);
  Writer& text(Point at, bool final, std::string_view s);
  Writer& restrictedText(int32_t dx, int32_t dy, Point at, bool final, std::string_view s);
  Writer& appendText(bool final, std::string_view s);
  Writer& polygon(std::span<const Point> pts);
  Writer& polygon(std::initializer_list<Point> pts) { return polygon(std::span(pts.begin(), pts.size())); }
  Writer& polygonSet(std::span<const Point> pts, std::span<const int16_t> edgeFlags);
  // Cells as packed rows; nx, ny, local colour precision and mode as given.
  Writer& cellArray(Point p, Point q, Point r, int32_t nx, int32_t ny, int32_t localPrecision,
                    int16_t mode, std::span<const uint8_t> cells);
  Writer& generalizedDrawingPrimitive(int32_t id, std::span<const Point> pts, std::string_view data);
  Writer& rectangle(Point first, Point second);
  Writer& circle(Point centre, int32_t radius);
  Writer& circularArc3Point(Point start, Point mid, Point end);
  Writer& circularArc3PointClose(Point start, Point mid, Point end, int16_t closeType);
  Writer& circularArcCentre(Point centre, Point startVector, Point endVector, int32_t radius);
  Writer& circularArcCentreClose(Point centre, Point startVector, Point endVector, int32_t radius,
                                 int16_t closeType);
  Writer& ellipse(Point centre, Point cdp1, Point cdp2);
  Writer& ellipticalArc(Point centre, Point cdp1, Point cdp2, Point startVector, Point endVector);
  Writer& ellipticalArcClose(Point centre, Point cdp1, Point cdp2, Point startVector, Point endVector,
                             int16_t closeType);
  Writer& circularArcCentreReversed(Point centre, Point startVector, Point endVector, int32_t radius);
  Writer& connectingEdge();
  Writer& hyperbolicArc(Point centre, Point transverse, Point conjugate, Point startVector, Point endVector);
  Writer& parabolicArc(Point tangentIntersection, Point start, Point end);
  // B-splines: order, control points, knots (control points + order), for
  // the rational form a weight per control point, and the parameter range.
  Writer& nonUniformBSpline(int32_t order, std::span<const Point> ctrl, std::span<const double> knots,
                            double start, double end);
  Writer& nonUniformRationalBSpline(int32_t order, std::span<const Point> ctrl, std::span<const double> knots,
                                    std::span<const double> weights, double start, double end);
  // Continuity 1: independent curves of four points; 2: one curve of 3n + 1.
  Writer& polybezier(int32_t continuity, std::span<const Point> pts);
  // Tiles: the compression type, the row padding, the colours or the cell
  // precision, the method's parameters as an encoded structured data record
  // (written as a string) and the compressed cells as they are.
  Writer& bitonalTile(int32_t compression, int32_t rowPadding, const Colour& background, const Colour& foreground,
                      std::span<const uint8_t> record, std::span<const uint8_t> cells);
  Writer& tile(int32_t compression, int32_t rowPadding, int32_t cellPrecision, std::span<const uint8_t> record,
               std::span<const uint8_t> cells);

  // Class 5: attributes. Widths and sizes: the VDC form is for absolute
  // specification mode, the Scaled form (a real) for scaled mode.
  Writer& lineBundleIndex(int32_t v);
  Writer& lineType(int32_t v);
  Writer& lineWidth(int32_t vdc);
  Writer& lineWidthScaled(double factor);
  Writer& lineColour(const Colour& c);
  Writer& markerBundleIndex(int32_t v);
  Writer& markerType(int32_t v);
  Writer& markerSize(int32_t vdc);
  Writer& markerSizeScaled(double factor);
  Writer& markerColour(const Colour& c);
  Writer& textBundleIndex(int32_t v);
  Writer& textFontIndex(int32_t v);
  Writer& textPrecision(int16_t v);
  Writer& characterExpansionFactor(double v);
  Writer& characterSpacing(double v);
  Writer& textColour(const Colour& c);
  Writer& characterHeight(int32_t vdc);
  Writer& characterOrientation(int32_t xUp, int32_t yUp, int32_t xBase, int32_t yBase);
  Writer& textPath(int16_t v);
  Writer& textAlignment(int16_t horizontal, int16_t vertical, double contH, double contV);
  Writer& characterSetIndex(int32_t v);
  Writer& alternateCharacterSetIndex(int32_t v);
  Writer& restrictedTextType(int32_t v);  // version 3: 1 basic ... 6 justified
  Writer& fillBundleIndex(int32_t v);
  Writer& interiorStyle(int16_t v);
  Writer& fillColour(const Colour& c);
  Writer& hatchIndex(int32_t v);
  Writer& patternIndex(int32_t v);
  Writer& edgeBundleIndex(int32_t v);
  Writer& edgeType(int32_t v);
  Writer& edgeWidth(int32_t vdc);
  Writer& edgeWidthScaled(double factor);
  Writer& edgeColour(const Colour& c);
  Writer& edgeVisibility(int16_t on);
  Writer& fillReferencePoint(Point p);
  Writer& patternTable(int32_t index, int32_t nx, int32_t ny, int32_t localPrecision,
                       std::span<const Colour> cells);
  Writer& patternSize(int32_t hx, int32_t hy, int32_t wx, int32_t wy);
  Writer& colourTable(uint32_t start, std::span<const Rgb> colours);
  Writer& aspectSourceFlags(std::span<const std::pair<int16_t, int16_t>> flags);

  // Class 6 and 7.
  Writer& escape(int32_t id, std::string_view data);
  Writer& message(int16_t action, std::string_view text);
  Writer& applicationData(int32_t id, std::string_view data);

  const std::vector<uint8_t>& bytes() const { return out_; }
  std::vector<uint8_t> take() { return std::move(out_); }
  std::size_t size() const { return out_.size(); }
  Profile& profile() { return profile_; }
  const Profile& profile() const { return profile_; }

 private:
  Writer& simple(int cls, int id, const Params& p) { return element(cls, id, p); }
  Profile profile_;
  std::vector<uint8_t> out_;
};

// The bytes of a UTF-16 string as producers write it in a string
// parameter: big-endian units after a byte-order mark (FE FF) when `mark`.
std::string utf16Bytes(std::u16string_view text, bool mark = true);

}  // namespace cgmw
