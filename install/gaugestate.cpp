/*
 * Apply keeps the position within the range whichever of the two changes, and the other methods
 * turn their ratio into pixels and a percentage.
 */
#include "install/gaugestate.h"

namespace inst {

bool GaugeState::Apply(unsigned command, uint32_t value) {
  switch (command) {
    case kGaugeBarColour:
      barColour = value;
      return true;
    case kGaugeBackColour:
      backColour = value;
      return true;
    case kGaugeRange:
      range = value;
      if (position > range) position = range;
      return true;
    case kGaugePosition:
      position = value > range ? range : value;
      return true;
    default:
      return false;
  }
}

int GaugeState::Filled(int width) const {
  if (width <= 0 || range == 0) return 0;
  const double filled = static_cast<double>(position) / static_cast<double>(range) * width;
  return filled >= width ? width : static_cast<int>(filled);
}

std::string GaugeState::Text(int width) const {
  if (width <= 0) return "100%";
  // Computed from the truncated pixel width, so 99 of 100 at width 50 gives 49 pixels and "98%".
  return std::to_string(Filled(width) * 100 / width) + "%";
}

}  // namespace inst
