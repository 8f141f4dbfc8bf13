/*
 * Builds the default picture values, returns an interpreter state to them, and tallies skipped
 * elements by kind. The foreground colours are derived from the background, the defaults are built
 * through that same step, and a reset stores the result both as current values and as the defaults
 * record.
 */
#include "cgmint/cgmstate.h"

#include "cgmint/cgmmap.h"

namespace cgm {
namespace {

constexpr ColourEntry kPrimaries[8] = {
    {0, 255, 0, 0}, {0, 0, 255, 0},   {0, 0, 0, 255}, {0, 255, 255, 0},
    {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0},   {0, 255, 255, 255},
};

constexpr uint8_t contrast(uint8_t v) { return v >= 128 ? 0 : 255; }

// The black-or-white value of a colour on a device of fewer than two colours.
constexpr ColourValue monochrome(ColourEntry c) {
  // The weights add up to 100, so the result stays within 0 to 255: pure green gives 59 * 255 /
  // 100 = 150, white; pure red gives 76, black.
  int luminance = (30 * c.red + 59 * c.green + 11 * c.blue) / 100;
  return luminance >= 128 ? rgbValue(255, 255, 255) : rgbValue(0, 0, 0);
}

}  // namespace

void applyBackground(PictureValues& pv, ColourEntry c, int16_t deviceColours) {
  pv.background = c;
  pv.colours[0] = c;
  pv.colours[1] = {c.flag, contrast(c.red), contrast(c.green), contrast(c.blue)};
  ColourValue fg = deviceColours >= 0 && deviceColours < 2 ? monochrome(pv.colours[1]) : pv.colours[1].value();
  pv.line.colour = fg;
  pv.marker.colour = fg;
  pv.text.colour = fg;
  pv.fill.colour = fg;
  pv.edge.colour = fg;
}

PictureValues defaultPictureValues(bool legacyMode) {
  PictureValues pv;
  // Entry 2 takes primary 0 and entry 10 takes it again; entries above 65 stay zero.
  for (std::size_t k = 2; k <= 65; ++k) pv.colours[k] = kPrimaries[(k - 2) % 8];
  // A picture without BACKGROUND COLOUR is drawn on white with black
  // foreground colours, exactly as if it had said BACKGROUND COLOUR white.
  applyBackground(pv, ColourEntry{0, 255, 255, 255}, -1);
  if (legacyMode) {
    pv.lineWidthMode = 0;
    pv.markerSizeMode = 0;
    pv.edgeWidthMode = 0;
  }
  return pv;
}

void CgmState::reset(bool legacyMode) {
  // Built aside because the values to keep are read from the old state, which the assignment then
  // overwrites whole.
  CgmState fresh;
  fresh.map.zoom = map.zoom;
  fresh.map.base = map.base;
  fresh.map.refWidth = map.refWidth;
  fresh.map.refHeight = map.refHeight;
  fresh.map.xFactor = map.xFactor;
  fresh.map.xFactorInverse = map.xFactorInverse;
  fresh.map.yFactor = map.yFactor;
  fresh.deviceColours = deviceColours;
  fresh.legacy = legacyMode;
  fresh.cur = defaultPictureValues(legacyMode);
  fresh.defaults = fresh.cur;
  *this = fresh;
  recomputeMapping(*this);
}

void SkipLog::note(uint32_t cls, uint32_t id) {
  // Known kinds are looked up before the capacity test, so they keep their own count even when the
  // table is full.
  for (int i = 0; i < used; ++i) {
    if (kinds[i].cls == cls && kinds[i].id == id) {
      ++kinds[i].count;
      return;
    }
  }
  if (used == kSkipKinds) {
    ++others;
    return;
  }
  kinds[used++] = {static_cast<uint8_t>(cls), static_cast<uint8_t>(id), 1};
}

uint32_t SkipLog::total() const {
  uint32_t n = others;
  for (int i = 0; i < used; ++i) n += kinds[i].count;
  return n;
}

}  // namespace cgm
