// Control elements (class 3). AUXILIARY COLOUR and TRANSPARENCY are accepted
// and ignored (the page picture has no transparent drawing); the clip
// rectangle and indicator are stored, and the primitives of other metafiles
// than library page files are clipped to them (cgmint/clip.h).
#include "cgmint/cgmread.h"
#include "cgmint/handlers.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_control";


constexpr int16_t vdcFormatOf(int32_t bits) {
  switch (bits) {
    case 8: return kVdc8;
    case 16: return kVdc16;
    case 24: return kVdc24;
    case 32: return kVdc32;
    default: return kVdcUnsupported;
  }
}

}  // namespace

int16_t vdcIntegerPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  Cursor c(params, length);
  int32_t bits = 0;
  if (readFailed(readInteger(c, st.prec.integer, bits), kModule, __LINE__)) return kFailure;
  const int16_t format = vdcFormatOf(bits);
  if (format == kVdcUnsupported) {
    traceError(kModule, __LINE__, E_PREC_NOT_SUPPORTED);
    return kFailure;
  }
  // With real VDC the integer precision is kept for a later change of VDC
  // type only.
  setPicture(st, [&](PictureValues& pv) {
    pv.vdcIntegerPrecision = static_cast<int16_t>(bits);
    if (st.prec.vdcType == 0) pv.vdcFormat = format;
  });
  return kContinue;
}

int16_t vdcRealPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  Cursor c(params, length);
  RealPrecision r;
  if (readFailed(readRealPrecision(c, r), kModule, __LINE__)) return kFailure;
  const int16_t kind = realKind(r);
  if (st.prec.vdcType != 0 && kind == kVdcUnsupported) {
    traceError(kModule, __LINE__, E_PREC_NOT_SUPPORTED);
    return kFailure;
  }
  setPicture(st, [&](PictureValues& pv) {
    pv.vdcReal = r;
    if (st.prec.vdcType != 0) pv.vdcFormat = realVdcFormat(kind, vdcShift(pv.vdcFormat));
  });
  return kContinue;
}

int16_t controlIgnored(uint32_t, const uint8_t*, CgmState&, PassOutput&) { return kContinue; }

int16_t clipRectangle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  Cursor c(params, length);
  VdcPoint p[2];
  if (readFailed(readPoints(c, st.cur.vdcFormat, p), kModule, __LINE__)) return kFailure;
  setPicture(st, [&](PictureValues& pv) {
    pv.clip[0] = p[0];
    pv.clip[1] = p[1];
    pv.clipGiven = true;
  });
  return kContinue;
}

int16_t clipIndicator(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  Cursor c(params, length);
  int16_t v = 0;
  if (readFailed(readEnum(c, v), kModule, __LINE__)) return kFailure;
  setPicture(st, [&](PictureValues& pv) {
    pv.clipIndicator = v;
    pv.clipIndicatorGiven = true;
  });
  return kContinue;
}

}  // namespace cgm
