// Picture descriptor elements (class 2). None checks the state. Inside
// METAFILE DEFAULTS REPLACEMENT each also writes the defaults record.
#include <algorithm>
#include <cmath>

#include "cgmint/attrutil.h"
#include "cgmint/cgmmap.h"
#include "cgmint/cgmread.h"
#include "cgmint/handlers.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_picdesc";


// Reads one enumerated value into the field `member` of the picture values.
int16_t storeEnum(uint32_t length, const uint8_t* params, CgmState& st, int16_t PictureValues::*member, int line) {
  Cursor c(params, length);
  int16_t v = 0;
  if (readFailed(readEnum(c, v), kModule, line)) return kFailure;
  setPicture(st, [&](PictureValues& pv) { pv.*member = v; });
  return kContinue;
}

}  // namespace

int16_t scalingMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  Cursor c(params, length);
  int16_t mode = 0;
  if (readFailed(readEnum(c, mode), kModule, __LINE__)) return kFailure;
  // The metric scale factor is kept as its raw 32 bits and has no effect on
  // drawing; a producer that leaves it out loses nothing.
  int32_t scale = 0;
  if (const uint8_t* p = c.take(4)) {
    scale = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                 (static_cast<uint32_t>(p[2]) << 8) | p[3]);
  }
  setPicture(st, [&](PictureValues& pv) {
    pv.scalingMode = mode;
    pv.metricScale = scale;
  });
  return kContinue;
}

int16_t colourSelectionMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storeEnum(length, params, st, &PictureValues::colourSelection, __LINE__);
}

int16_t lineWidthSpecificationMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storeEnum(length, params, st, &PictureValues::lineWidthMode, __LINE__);
}

int16_t markerSizeSpecificationMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storeEnum(length, params, st, &PictureValues::markerSizeMode, __LINE__);
}

int16_t edgeWidthSpecificationMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storeEnum(length, params, st, &PictureValues::edgeWidthMode, __LINE__);
}

int16_t vdcExtent(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  VdcPoint p[2];
  int16_t format = st.cur.vdcFormat;
  if (readFailed(readVdcExtent(c, st.cur.vdcFormat, p, format), kModule, __LINE__)) return kFailure;
  setPicture(st, [&](PictureValues& pv) {
    // A clip rectangle given before moves into the new scale with it.
    const int change = vdcShift(format) - vdcShift(pv.vdcFormat);
    if (change != 0 && isRealVdc(pv.vdcFormat)) {
      for (VdcPoint& q : pv.clip) {
        q.x = scaleRealVdc(std::ldexp(static_cast<double>(q.x), change), realVdcFormat(kVdcFloat64, 0));
        q.y = scaleRealVdc(std::ldexp(static_cast<double>(q.y), change), realVdcFormat(kVdcFloat64, 0));
      }
    }
    pv.vdcFormat = format;
    pv.extent[0] = p[0];
    pv.extent[1] = p[1];
  });
  if (st.replacementMode != kModeDefaults) {
    recomputeMapping(st);
    out.pictureRectangle(st);
  }
  return kContinue;
}

int16_t backgroundColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  // Always a direct colour, whatever the colour selection mode.
  Cursor c(params, length);
  uint32_t v[3];
  if (readFailed(readDirectColour(c, st.prec.colour, v), kModule, __LINE__)) return kFailure;
  const ColourEntry colour = scaleDirectColour(v, st.prec.colour, st.mf.extent);
  if (st.pass == PassKind::Display || st.replacementMode == kModeDefaults) {
    setPicture(st, [&](PictureValues& pv) { applyBackground(pv, colour, st.deviceColours); });
    out.background(st);
  } else {
    st.cur.background = colour;
  }
  return kContinue;
}

int16_t lineAndEdgeTypeDefinition(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  // A library page file's profile has no private types: they stay solid.
  if (isLibraryPage(st)) return kContinue;
  Cursor c(params, length);
  DashEntry entry;
  entry.absolute = st.cur.lineWidthMode == 0;
  if (readFailed(readIndex(c, st.prec.index, entry.type), kModule, __LINE__)) return kMalformed;
  // The repeat length is a size in the line width's mode: VDC when
  // absolute, otherwise a real.
  int16_t status = kReadOk;
  if (!entry.absolute) {
    status = readRealValue(c, st.prec.real, entry.repeat);
  } else if (isRealVdc(st.cur.vdcFormat)) {
    status = readRealVdc(c, st.cur.vdcFormat, entry.repeat);
    if (!std::isfinite(entry.repeat)) entry.repeat = 0;
  } else {
    int32_t v = 0;
    status = readVdc(c, st.cur.vdcFormat, v);
    entry.repeat = v;
  }
  if (readFailed(status, kModule, __LINE__)) return kMalformed;
  while (c.remaining() > 0) {
    int32_t v = 0;
    if (readFailed(readInteger(c, st.prec.integer, v), kModule, __LINE__)) return kMalformed;
    if (entry.elements.size() < kMaxDashElements) entry.elements.push_back(v);
  }
  // Only private types can be defined; a repeat needs a length and its
  // elements lengths that are not negative.
  const bool negative =
      std::any_of(entry.elements.begin(), entry.elements.end(), [](int32_t v) { return v < 0; });
  if (entry.type >= 0 || entry.elements.empty() || negative || !(entry.repeat > 0)) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kMalformed;
  }
  setPicture(st, [&](PictureValues& pv) {
    std::erase_if(pv.dashes, [&](const DashEntry& e) { return e.type == entry.type; });
    if (pv.dashes.size() < kMaxDashTypes) pv.dashes.push_back(entry);
  });
  noteChanged(out, AttrGroup::Line);
  noteChanged(out, AttrGroup::Edge);
  return kContinue;
}

}  // namespace cgm
