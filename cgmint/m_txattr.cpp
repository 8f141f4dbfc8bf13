// Text attributes (class 5, ids 9 to 20). They keep their values; a drawing
// output makes its current font again when the font index or the height
// changes, and text states from the rest when text is drawn.
#include "cgmint/attrutil.h"
#include "cgmint/cgmmap.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_txattr";
// The highest font index that is kept as given; textFontIndex turns anything outside 1 to 39 into
// 1.
constexpr int16_t kLastFontIndex = 39;

}  // namespace

// The one-value attributes here leave reading and storing to a store helper and give it just a
// setter for their own field, so the helper's status is the element's status. AttrGroup::Text
// tells which group of attributes has changed.
int16_t textBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.text.bundle = v; });
}

// Stores the index first and has the font remade afterwards, because the output works its font out
// from the state it is handed.
int16_t textFontIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  const int16_t status =
      storeIndexValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__, [](PictureValues& pv, int16_t v) {
        // 39 is stored as 39, while 0, -3 and 40 are each stored as 1, so later code can index by
        // this value without meeting one above 39.
        pv.text.fontIndex = v >= 1 && v <= kLastFontIndex ? v : int16_t{1};
      });
  // A status other than kContinue leaves the current font alone. A pass that does not draw has no
  // DrawOutput, and there the stored value is the whole effect.
  if (status == kContinue) {
    if (DrawOutput* d = drawing(out)) d->fontChanged(st);
  }
  return status;
}

int16_t textPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeEnumValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                        [](PictureValues& pv, int16_t v) { pv.text.precision = v; });
}

int16_t characterExpansionFactor(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeRealValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                        [](PictureValues& pv, Fixed v) { pv.text.expansion = v; });
}

int16_t characterSpacing(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeRealValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                        [](PictureValues& pv, Fixed v) { pv.text.spacing = v; });
}

int16_t textColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeColourValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                          [](PictureValues& pv, ColourValue v) { pv.text.colour = v; });
}

// Keeps the height in VDC together with a device height, which comes from the transform or from an
// optional second value. If the first value cannot be read, the old height, its flag and the font
// all stay as they were.
int16_t characterHeight(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int32_t height = 0;
  if (readFailed(readVdc(c, st.cur.vdcFormat, height), kModule, __LINE__)) return kMalformed;
  // The transform is applied here and its result is stored, so the mapping has to be in place
  // before this element is handled.
  int16_t device = lengthToDevice(st.map.transform, height);
  // A second value gives the device height directly.
  int32_t direct = 0;
  // The size test comes first, so an element with one value is not read past its end. A second
  // value that is missing, unreadable, zero or negative is no error: the height from the transform
  // stands.
  const bool isDirect =
      c.remaining() >= vdcSize(st.cur.vdcFormat) && readVdc(c, st.cur.vdcFormat, direct) == kReadOk && direct > 0;
  // The device height is a 16-bit field: a direct value of 40000 is stored as 32767 rather than
  // wrapping to a negative height.
  if (isDirect) device = static_cast<int16_t>(direct > INT16_MAX ? INT16_MAX : direct);
  // All three height fields change together and before fontChanged, which reads them from the
  // state; called earlier, it would make the font at the old height.
  setPicture(st, [&](PictureValues& pv) {
    pv.text.heightVdc = FixFromInt(height);
    pv.text.heightDevice = device;
    pv.text.heightDirect = isDirect;
  });
  noteChanged(out, AttrGroup::Text);
  if (DrawOutput* d = drawing(out)) d->fontChanged(st);
  return kContinue;
}

// Takes four VDC components, the x and y of the up vector and then of the base vector. They are
// gathered in a local array, so a list that breaks off early changes nothing in the state.
int16_t characterOrientation(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int32_t v[4] = {};
  for (int32_t& component : v) {
    if (readFailed(readVdc(c, st.cur.vdcFormat, component), kModule, __LINE__)) return kMalformed;
  }
  // Device y grows downwards unless the extent turns it over.
  // The most negative 32-bit value has no opposite; its neighbour points
  // the same way.
  if (st.map.transform.d < 0) {
    // Entries 1 and 3 are the y components: with a negative d, an up vector of (0, 100) is stored
    // as (0, -100).
    for (int32_t* component : {&v[1], &v[3]}) *component = *component == INT32_MIN ? INT32_MAX : -*component;
  }
  setPicture(st, [&](PictureValues& pv) { std::copy(std::begin(v), std::end(v), pv.text.orientation); });
  noteChanged(out, AttrGroup::Text);
  return kContinue;
}

int16_t textPath(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeEnumValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                        [](PictureValues& pv, int16_t v) { pv.text.path = v; });
}

// The four values are read in the order they are coded, and the chain of tests stops at the first
// failure. Since storing waits until all four are there, horizontal and vertical alignment cannot
// come from two different elements.
int16_t textAlignment(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int16_t horizontal = 0;
  int16_t vertical = 0;
  Fixed contH = 0;
  Fixed contV = 0;
  if (readFailed(readEnum(c, horizontal), kModule, __LINE__) || readFailed(readEnum(c, vertical), kModule, __LINE__) ||
      readFailed(readReal(c, st.prec.real, contH), kModule, __LINE__) ||
      readFailed(readReal(c, st.prec.real, contV), kModule, __LINE__)) {
    return kMalformed;
  }
  setPicture(st, [&](PictureValues& pv) {
    pv.text.alignHorizontal = horizontal;
    pv.text.alignVertical = vertical;
    pv.text.alignContinuousH = contH;
    pv.text.alignContinuousV = contV;
  });
  noteChanged(out, AttrGroup::Text);
  return kContinue;
}

int16_t characterSetIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.text.characterSet = v; });
}

int16_t alternateCharacterSetIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.text.alternateCharacterSet = v; });
}

// RESTRICTED TEXT TYPE (class 5, id 42), which library page files never
// give: how other metafiles' RESTRICTED TEXT fits its box.
int16_t restrictedTextType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Text, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.text.restrictedType = v; });
}

}  // namespace cgm
