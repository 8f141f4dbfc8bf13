// The state of the progress gauge and what its commands do to it, apart from
// the window that paints it. Portable.
#pragma once

#include <cstdint>
#include <string>

namespace inst {

// Commands sent to the gauge as WM_COMMAND, the value in lParam.
enum GaugeCommand : unsigned {
  kGaugeBarColour = 100,
  kGaugeBackColour = 101,
  kGaugeRange = 102,
  kGaugePosition = 103,
};

struct GaugeState {
  // 32 bits wide: a file of more than a gigabyte has more chunks than 16
  // bits can count, and a cut range would put the bar past its end.
  uint32_t range = 100;
  uint32_t position = 0;
  uint32_t barColour = 0x0000FF;   // red, as a Windows colour reference
  uint32_t backColour = 0xFFFFFF;  // white

  // Applies a command; false for a command the gauge does not know.
  bool Apply(unsigned command, uint32_t value);
  // The width of the bar in a gauge `width` pixels wide. A range of 0 (a
  // file shorter than one chunk) shows an empty bar.
  int Filled(int width) const;
  // The percentage drawn over the bar ("100%" when the width is 0).
  std::string Text(int width) const;
};

}  // namespace inst
