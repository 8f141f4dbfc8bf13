// Helpers shared by the attribute handlers: read one value, store it into
// the current picture values (and the defaults record inside METAFILE
// DEFAULTS REPLACEMENT), and tell a drawing output that its group changed.
#pragma once

#include "cgmint/cgmread.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/drawout.h"

namespace cgm {

inline void noteChanged(PassOutput& out, AttrGroup group) {
  if (DrawOutput* d = drawing(out)) d->changed(group);
}

// A width or size in device units by the mode in effect for it: a VDC length
// through the vertical scale in absolute mode (0), otherwise a real factor
// of the nominal width, one device unit. At least 1 either way.
int16_t readWidth(Cursor& c, const CgmState& st, int16_t mode, int16_t& out);

// Reads one value with `read(cursor, value)` and stores it with
// `assign(PictureValues&, value)`.
template <class T, class Read, class Assign>
int16_t storeValue(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, AttrGroup group,
                   const char* module, int line, Read read, Assign assign) {
  Cursor c(params, length);
  T v{};
  if (readFailed(read(c, v), module, line)) return kMalformed;
  setPicture(st, [&](PictureValues& pv) { assign(pv, v); });
  noteChanged(out, group);
  return kContinue;
}

// An index (IX).
template <class Assign>
int16_t storeIndexValue(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, AttrGroup group,
                        const char* module, int line, Assign assign) {
  const auto read = [&](Cursor& c, int16_t& v) {
    int32_t wide = 0;
    const int16_t s = readIndex(c, st.prec.index, wide);
    v = static_cast<int16_t>(wide);
    return s;
  };
  return storeValue<int16_t>(length, params, st, out, group, module, line, read, assign);
}

// An enumerated value (E).
template <class Assign>
int16_t storeEnumValue(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, AttrGroup group,
                       const char* module, int line, Assign assign) {
  const auto read = [](Cursor& c, int16_t& v) { return readEnum(c, v); };
  return storeValue<int16_t>(length, params, st, out, group, module, line, read, assign);
}

// A colour (CO) by the colour selection mode, as its value.
template <class Assign>
int16_t storeColourValue(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, AttrGroup group,
                         const char* module, int line, Assign assign) {
  const auto read = [&](Cursor& c, ColourValue& v) { return readColour(c, st, v); };
  return storeValue<ColourValue>(length, params, st, out, group, module, line, read, assign);
}

// A real (R).
template <class Assign>
int16_t storeRealValue(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, AttrGroup group,
                       const char* module, int line, Assign assign) {
  const auto read = [&](Cursor& c, Fixed& v) { return readReal(c, st.prec.real, v); };
  return storeValue<Fixed>(length, params, st, out, group, module, line, read, assign);
}

}  // namespace cgm
