// Metafile descriptor elements (class 1). All are allowed only while the
// metafile description is open; unsupported values stop the pass quietly.
// METAFILE DEFAULTS REPLACEMENT is entered by the decoder itself; FONT LIST
// keeps only the names here (the fonts are made by the Win32 text module).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "cgmint/cgmread.h"
#include "cgmint/handlers.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_mfdesc";
// CHARACTER CODING ANNOUNCER's basic 8-bit coding: designation tails are
// read with all their bits.
constexpr int16_t kEightBitCoding = 1;

bool inDescription(const CgmState& st, int line) {
  if (st.state == MfState::Description) return true;
  traceError(kModule, line, E_MF_NOT_MFDESC);
  return false;
}

// Reads the single integer of a precision element; only the accepted
// values are stored, others stop the pass.
int16_t storePrecision(uint32_t length, const uint8_t* params, CgmState& st, int16_t Precisions::*field,
                       std::initializer_list<int32_t> accepted, int line) {
  if (!inDescription(st, line)) return kFailure;
  Cursor c(params, length);
  int32_t bits = 0;
  if (readFailed(readInteger(c, st.prec.integer, bits), kModule, line)) return kFailure;
  if (std::find(accepted.begin(), accepted.end(), bits) == accepted.end()) {
    traceError(kModule, line, E_PREC_NOT_SUPPORTED);
    return kFailure;
  }
  st.prec.*field = static_cast<int16_t>(bits);
  return kContinue;
}

}  // namespace

int16_t metafileVersion(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  int32_t v = 0;
  if (readFailed(readInteger(c, st.prec.integer, v), kModule, __LINE__)) return kFailure;
  st.mf.version = static_cast<int16_t>(v);
  return kContinue;
}

int16_t metafileDescription(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  char text[sizeof st.mf.description];
  if (readFailed(readString(c, st.mf.codingAnnouncer, text, sizeof text), kModule, __LINE__)) return kFailure;
  std::copy(std::begin(text), std::end(text), st.mf.description);
  return kContinue;
}

int16_t vdcType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  int16_t type = 0;
  if (readFailed(readEnum(c, type), kModule, __LINE__)) return kFailure;
  if (type != 0 && type != 1) {
    traceError(kModule, __LINE__, E_MODE_NOT_SUPPORTED);
    return kFailure;
  }
  st.prec.vdcType = type;
  // Real VDC is read into the integer space, scaled so that the default
  // extent, the unit square, spans 2^20 units until VDC EXTENT says more.
  for (PictureValues* pv : {&st.cur, &st.defaults}) {
    if (type == 0) {
      switch (pv->vdcIntegerPrecision) {
        case 8: pv->vdcFormat = kVdc8; break;
        case 24: pv->vdcFormat = kVdc24; break;
        case 32: pv->vdcFormat = kVdc32; break;
        default: pv->vdcFormat = kVdc16; break;
      }
      continue;
    }
    const int16_t kind = realKind(pv->vdcReal);
    pv->vdcFormat = realVdcFormat(kind == kVdcUnsupported ? kVdcFixed32 : kind, kRealVdcSpan);
    const int32_t one = int32_t{1} << kRealVdcSpan;
    pv->extent[0] = {0, 0};
    pv->extent[1] = {one, one};
    pv->clip[0] = pv->extent[0];
    pv->clip[1] = pv->extent[1];
  }
  return kContinue;
}

int16_t integerPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storePrecision(length, params, st, &Precisions::integer, {8, 16, 24, 32}, __LINE__);
}

int16_t realPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  RealPrecision r;
  if (readFailed(readRealPrecision(c, r), kModule, __LINE__)) return kFailure;
  st.prec.real = r;
  return kContinue;
}

int16_t indexPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storePrecision(length, params, st, &Precisions::index, {8, 16, 24, 32}, __LINE__);
}

int16_t colourPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  const int16_t result = storePrecision(length, params, st, &Precisions::colour, {8, 16, 24, 32}, __LINE__);
  // Until COLOUR VALUE EXTENT says otherwise, direct colours run over the
  // whole range of their precision.
  if (result == kContinue && !st.mf.extentGiven) {
    const float top = static_cast<float>(std::ldexp(1.0, st.prec.colour) - 1.0);
    for (float& max : st.mf.extent.max) max = top;
  }
  return result;
}

int16_t colourIndexPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  return storePrecision(length, params, st, &Precisions::colourIndex, {8, 16, 24, 32}, __LINE__);
}

int16_t maximumColourIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  uint32_t max = 0;
  if (readFailed(readColourIndex(c, st.prec.colourIndex, max), kModule, __LINE__)) return kFailure;
  if (max > 255) {
    traceError(kModule, __LINE__, E_COLR_INDEX_OOR);
    return kFailure;
  }
  st.mf.maxColourIndex = static_cast<int16_t>(max);
  return kContinue;
}

int16_t colourValueExtent(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  uint32_t lo[3];
  uint32_t hi[3];
  if (readFailed(readDirectColour(c, st.prec.colour, lo), kModule, __LINE__) ||
      readFailed(readDirectColour(c, st.prec.colour, hi), kModule, __LINE__)) {
    return kFailure;
  }
  for (int k = 0; k < 3; ++k) {
    st.mf.extent.min[k] = static_cast<float>(lo[k]);
    st.mf.extent.max[k] = static_cast<float>(hi[k]);
  }
  st.mf.extentGiven = true;
  return kContinue;
}

int16_t descriptorAccepted(uint32_t, const uint8_t*, CgmState& st, PassOutput&) {
  return inDescription(st, __LINE__) ? kContinue : kFailure;
}

int16_t fontList(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  int16_t entry = 1;
  while (c.remaining() > 0) {
    char name[32];
    if (readFailed(readString(c, st.mf.codingAnnouncer, name, sizeof name), kModule, __LINE__)) return kFailure;
    if (entry >= kFontNames) {
      // Names beyond the table are dropped; the fonts that fit still work.
      traceError(kModule, __LINE__, E_FONTTABLE_OVERFLOW);
      continue;
    }
    std::copy(std::begin(name), std::end(name), st.mf.fontNames[entry]);
    ++entry;
  }
  st.mf.fontCount = entry;
  return kContinue;
}

int16_t characterSetList(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  std::array<TextEncoding, kCharacterSets + 1> sets{};
  for (std::size_t entry = 1; c.remaining() > 0; ++entry) {
    int16_t type = 0;
    char tail[32];
    // A list that breaks off keeps the sets read before the break: they
    // only choose how text is decoded.
    if (readFailed(readEnum(c, type), kModule, __LINE__) ||
        readFailed(readString(c, kEightBitCoding, tail, sizeof tail), kModule, __LINE__))
      break;
    // Sets beyond the list's first sixteen keep byte text.
    if (entry < sets.size() && type == kCompleteCode) sets[entry] = completeCodeEncoding(tail);
  }
  st.mf.characterSets = sets;
  return kContinue;
}

int16_t characterCodingAnnouncer(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!inDescription(st, __LINE__)) return kFailure;
  Cursor c(params, length);
  int16_t announcer = 0;
  if (readFailed(readEnum(c, announcer), kModule, __LINE__)) return kFailure;
  st.mf.codingAnnouncer = announcer;
  return kContinue;
}

}  // namespace cgm
