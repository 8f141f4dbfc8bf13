// Line and marker attributes (class 5, ids 1 to 8), and the conversion of
// widths and sizes to device units. None checks the state.
#include <algorithm>

#include "cgmint/attrutil.h"
#include "cgmint/cgmmap.h"

namespace cgm {
namespace {

// Handlers that read one line or marker attribute each, store it in the picture values through
// setPicture or a shared store helper, and tell the pass output which attribute group changed.
// Line width and marker size both go through readWidth, so what is stored is already in device
// units. In legacy documents the line's width and indexed colour also set those of the edge, and
// both groups are then marked as changed.
constexpr const char* kModule = "cgmint\\m_attrib";

// Legacy documents give line colours as indexes of a fixed black and white
// scale, whatever their colour table says.
ColourValue legacyLineColour(uint32_t index) {
  // Indexes 0, 1 and 2 give black; 3 and everything above give white, so no index is out of range.
  return index <= 2 ? rgbValue(0, 0, 0) : rgbValue(255, 255, 255);
}

}  // namespace

// Returns the read status for the caller to report, and leaves `out` untouched when the read
// fails.
int16_t readWidth(Cursor& c, const CgmState& st, int16_t mode, int16_t& out) {
  // Mode 0 is a length in VDC, scaled by the transform in force at this moment; any other mode is
  // read as a real factor.
  if (mode == 0) {
    int32_t vdc = 0;
    if (int16_t s = readVdc(c, st.cur.vdcFormat, vdc); s != kReadOk) return s;
    out = lengthToDevice(st.map.transform, vdc);
    return kReadOk;
  }
  // The clamp below keeps the result within 1 to 32767, so a factor of 0 or less still gives a
  // width of 1.
  Fixed factor = 0;
  if (int16_t s = readReal(c, st.prec.real, factor); s != kReadOk) return s;
  // The nominal width is one device unit, so the factor is the width.
  out = static_cast<int16_t>(std::clamp(FixToInt(factor), 1, 32767));
  return kReadOk;
}

int16_t lineBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Line, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.line.bundle = v; });
}

int16_t lineType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Line, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.line.type = v; });
}

int16_t lineWidth(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int16_t width = 1;
  if (readFailed(readWidth(c, st, st.cur.lineWidthMode, width), kModule, __LINE__)) return kMalformed;
  setPicture(st, [&](PictureValues& pv) {
    pv.line.width = width;
    // Legacy edges take the line's width, so the Edge group has to be marked too.
    if (st.legacy) pv.edge.width = width;
  });
  noteChanged(out, AttrGroup::Line);
  if (st.legacy) noteChanged(out, AttrGroup::Edge);
  // Only a drawing pass has a DrawOutput; other passes just store the width.
  if (DrawOutput* d = drawing(out)) d->noteLineWidth(width);
  return kContinue;
}

int16_t lineColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  // Legacy documents with a colour selection other than 0 also take the ordinary path, which sets
  // the line colour alone.
  if (!st.legacy || st.cur.colourSelection != 0) {
    return storeColourValue(length, params, st, out, AttrGroup::Line, kModule, __LINE__,
                            [](PictureValues& pv, ColourValue v) { pv.line.colour = v; });
  }
  Cursor c(params, length);
  uint32_t index = 0;
  if (readFailed(readColourIndex(c, st.prec.colourIndex, index), kModule, __LINE__)) return kMalformed;
  const ColourValue colour = legacyLineColour(index);
  setPicture(st, [&](PictureValues& pv) {
    pv.line.colour = colour;
    pv.edge.colour = colour;
  });
  noteChanged(out, AttrGroup::Line);
  noteChanged(out, AttrGroup::Edge);
  return kContinue;
}

int16_t markerBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Marker, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.marker.bundle = v; });
}

int16_t markerType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Marker, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.marker.type = v; });
}

// Same conversion as lineWidth but under the marker's own mode, and without touching the edge.
int16_t markerSize(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int16_t size = 1;
  if (readFailed(readWidth(c, st, st.cur.markerSizeMode, size), kModule, __LINE__)) return kMalformed;
  setPicture(st, [&](PictureValues& pv) { pv.marker.size = size; });
  noteChanged(out, AttrGroup::Marker);
  return kContinue;
}

int16_t markerColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeColourValue(length, params, st, out, AttrGroup::Marker, kModule, __LINE__,
                          [](PictureValues& pv, ColourValue v) { pv.marker.colour = v; });
}

// The parameters are never read, so malformed ones cannot make the element fail.
int16_t attributeIgnored(uint32_t, const uint8_t*, CgmState&, PassOutput&) { return kContinue; }

}  // namespace cgm
