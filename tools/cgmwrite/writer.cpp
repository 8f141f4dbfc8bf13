// Element framing and the delimiter, descriptor and control elements.
#include "tools/cgmwrite/cgmwrite.h"

namespace cgmw {
namespace {

// Appends binary CGM elements to the byte buffer out_, high byte first. The methods gather
// parameters in a Params, and these or ready-made bytes become an element with a class and id
// header. Several precision setters and the colour selection mode also record their value in
// profile_, the state shared between calls, so call order matters. Nesting and sequence are not
// checked, so the caller must pair begin and end calls. Methods return the Writer so that calls
// can be chained.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The padding byte keeps the next header or length word on a 16-bit boundary. It is not counted in
// the written length: 5 bytes are stored as 6 under a length of 5.
void putPadded(std::vector<uint8_t>& out, std::span<const uint8_t> data) {
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
}

}  // namespace

Writer& Writer::element(int cls, int id, std::span<const uint8_t> params, Form form) {
  // The header word holds the class in bits 15 to 12, the id in bits 11 to 5 and the length in
  // bits 4 to 0. Class 1, id 11 gives 0x1160. The masks cut larger values silently, so id 130
  // would be written as 2.
  const uint32_t head = (static_cast<uint32_t>(cls & 0xF) << 12) | (static_cast<uint32_t>(id & 0x7F) << 5);
  // The short form ends at 30 bytes because 31 in the five length bits announces the long form. A
  // caller can force the long form for small data through longForm or a nonzero partition.
  if (params.size() <= 30 && !form.longForm && form.partition == 0) {
    put16(out_, head | static_cast<uint32_t>(params.size()));
    putPadded(out_, params);
    return *this;
  }
  put16(out_, head | 31u);
  // A partition length has only 15 bits, hence the cap of 32767; a requested size of 0 or beyond
  // the cap falls back to it.
  std::size_t part = form.partition != 0 && form.partition < 32767 ? form.partition : 32767;
  // Every partition starts with a word holding its length and, in bit 15,
  // whether more partitions follow; only the first carries the header word.
  do {
    // With 40000 bytes and the default size, the first pass writes 0xFFFF and 32767 bytes plus a
    // pad, the second 0x1C41 and the remaining 7233 bytes plus a pad. Testing at the end of the
    // loop lets empty parameters in the long form still get their zero length word.
    std::size_t n = params.size() < part ? params.size() : part;
    bool more = n < params.size();
    put16(out_, (more ? 0x8000u : 0u) | static_cast<uint32_t>(n));
    putPadded(out_, params.first(n));
    params = params.subspan(n);
  } while (!params.empty());
  return *this;
}

// Bytes go in without header, padding or any update of profile_. An odd count shifts the following
// elements off the word boundary, and precision elements among the bytes leave profile_ as it was.
Writer& Writer::raw(std::span<const uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return *this;
}

Writer& Writer::beginMetafile(std::string_view name) { return simple(0, 1, params().s(name)); }
// Without parameters the element is just its header word, here 0x0040.
Writer& Writer::endMetafile() { return element(0, 2); }
Writer& Writer::beginPicture(std::string_view name) { return simple(0, 3, params().s(name)); }
Writer& Writer::beginPictureBody() { return element(0, 4); }
Writer& Writer::endPicture() { return element(0, 5); }
Writer& Writer::beginSegment(int32_t name) { return simple(0, 6, params().i(name)); }
Writer& Writer::endSegment() { return element(0, 7); }
Writer& Writer::beginFigure() { return element(0, 8); }
Writer& Writer::endFigure() { return element(0, 9); }

Writer& Writer::beginApplicationStructure(std::string_view id, std::string_view type, int16_t inheritance) {
  return simple(0, 21, params().s(id).s(type).e(inheritance));
}

Writer& Writer::beginApplicationStructureBody() { return element(0, 22); }
Writer& Writer::endApplicationStructure() { return element(0, 23); }

Writer& Writer::beginTileArray(const TileArray& a) {
  return simple(0, 19, params()
                           .point(a.position)
                           .e(a.path)
                           .e(a.line)
                           .i(a.tiles[0])
                           .i(a.tiles[1])
                           .i(a.cellsPerTile[0])
                           .i(a.cellsPerTile[1])
                           .r(a.cellSize[0])
                           .r(a.cellSize[1])
                           .i(a.offset[0])
                           .i(a.offset[1])
                           .i(a.imageCells[0])
                           .i(a.imageCells[1]));
}

Writer& Writer::endTileArray() { return element(0, 20); }

Writer& Writer::applicationStructureAttribute(std::string_view type, std::span<const uint8_t> record) {
  return simple(9, 1, params().s(type).raw(record));
}

Writer& Writer::metafileVersion(int32_t v) { return simple(1, 1, params().i(v)); }
Writer& Writer::metafileDescription(std::string_view text) { return simple(1, 2, params().s(text)); }
Writer& Writer::vdcType(int16_t type) { return simple(1, 3, params().e(type)); }

Writer& Writer::integerPrecision(int32_t bits) {
  simple(1, 4, params().i(bits));
  // Changed only after the element is written, so the element announcing a new precision is itself
  // built under the old one. The other setters that update profile_ keep the same order.
  profile_.integerBits = bits;
  return *this;
}

Writer& Writer::realPrecision(int16_t form, int32_t whole, int32_t fraction) {
  return simple(1, 5, params().e(form).i(whole).i(fraction));
}

Writer& Writer::indexPrecision(int32_t bits) {
  simple(1, 6, params().i(bits));
  profile_.indexBits = bits;
  return *this;
}

Writer& Writer::colourPrecision(int32_t bits) {
  simple(1, 7, params().i(bits));
  profile_.colourBits = bits;
  return *this;
}

Writer& Writer::colourIndexPrecision(int32_t bits) {
  simple(1, 8, params().i(bits));
  profile_.colourIndexBits = bits;
  return *this;
}

Writer& Writer::maximumColourIndex(uint32_t max) { return simple(1, 9, params().ci(max)); }
Writer& Writer::colourValueExtent(Rgb min, Rgb max) { return simple(1, 10, params().cd(min).cd(max)); }

Writer& Writer::metafileElementList(std::span<const std::pair<int32_t, int32_t>> classIdPairs) {
  Params p = params();
  // The count is of pairs, not of numbers: three pairs give 3 followed by six indexes.
  p.i(static_cast<int32_t>(classIdPairs.size()));
  for (const auto& [c, id] : classIdPairs) p.ix(c).ix(id);
  return simple(1, 11, p);
}

Writer& Writer::metafileDefaultsReplacement(std::span<const uint8_t> innerElements, Form form) {
  // The inner elements are already encoded, with their own headers and padding, and become the
  // parameter bytes of this one. They can be long, so the caller may choose the partitioning.
  return element(1, 12, innerElements, form);
}

Writer& Writer::fontList(std::initializer_list<std::string_view> names) {
  Params p = params();
  // No count is written; the strings simply follow one another, and the element's length tells a
  // reader where the list ends.
  for (std::string_view n : names) p.s(n);
  return simple(1, 13, p);
}

Writer& Writer::fontList(std::span<const std::string> names) {
  Params p = params();
  for (const std::string& n : names) p.s(n);
  return simple(1, 13, p);
}

Writer& Writer::characterSetList(std::span<const std::pair<int16_t, std::string>> sets) {
  Params p = params();
  for (const auto& [type, name] : sets) p.e(type).s(name);
  return simple(1, 14, p);
}

Writer& Writer::characterCodingAnnouncer(int16_t announcer) { return simple(1, 15, params().e(announcer)); }

Writer& Writer::scalingMode(int16_t mode, double metricScale) {
  return simple(2, 1, params().e(mode).r(metricScale));
}

Writer& Writer::colourSelectionMode(int16_t mode) {
  simple(2, 2, params().e(mode));
  // Only mode 1 selects direct colour; any other value is recorded as indexed.
  profile_.directColour = mode == 1;
  return *this;
}

Writer& Writer::lineWidthSpecificationMode(int16_t mode) { return simple(2, 3, params().e(mode)); }
Writer& Writer::markerSizeSpecificationMode(int16_t mode) { return simple(2, 4, params().e(mode)); }
Writer& Writer::edgeWidthSpecificationMode(int16_t mode) { return simple(2, 5, params().e(mode)); }
Writer& Writer::vdcExtent(Point first, Point second) { return simple(2, 6, params().point(first).point(second)); }
// Written as a direct colour whatever the selection mode, unlike auxiliaryColour, which takes a
// Colour.
Writer& Writer::backgroundColour(Rgb c) { return simple(2, 7, params().cd(c)); }

namespace {

// The dash elements after a type definition's repeat length.
Params& withDashElements(Params& p, std::span<const int32_t> elements) {
  for (const int32_t e : elements) p.i(e);
  return p;
}

}  // namespace

Writer& Writer::lineAndEdgeTypeDefinition(int32_t type, int32_t repeatVdc,
                                          std::span<const int32_t> elements) {
  Params p = params();
  // The type and repeat length are appended while the argument is evaluated, so they precede the
  // dash elements. The scaled variant writes the same element with the repeat length as a real.
  return simple(2, 17, withDashElements(p.ix(type).vdc(repeatVdc), elements));
}

Writer& Writer::lineAndEdgeTypeDefinitionScaled(int32_t type, double repeat,
                                                std::span<const int32_t> elements) {
  Params p = params();
  return simple(2, 17, withDashElements(p.ix(type).r(repeat), elements));
}

Writer& Writer::vdcIntegerPrecision(int32_t bits) {
  simple(3, 1, params().i(bits));
  profile_.vdcBits = bits;
  return *this;
}

Writer& Writer::vdcRealPrecision(int16_t form, int32_t whole, int32_t fraction) {
  return simple(3, 2, params().e(form).i(whole).i(fraction));
}

Writer& Writer::auxiliaryColour(const Colour& c) { return simple(3, 3, params().co(c)); }
Writer& Writer::transparency(int16_t on) { return simple(3, 4, params().e(on)); }
Writer& Writer::clipRectangle(Point first, Point second) { return simple(3, 5, params().point(first).point(second)); }
Writer& Writer::clipIndicator(int16_t on) { return simple(3, 6, params().e(on)); }

Writer& Writer::escape(int32_t id, std::string_view data) { return simple(6, 1, params().i(id).s(data)); }
Writer& Writer::message(int16_t action, std::string_view text) { return simple(7, 1, params().e(action).s(text)); }
Writer& Writer::applicationData(int32_t id, std::string_view data) { return simple(7, 2, params().i(id).s(data)); }

}  // namespace cgmw
