// The progress gauge control, window class "GasGauge": a bar in two colours
// with the percentage over it. Its commands arrive as WM_COMMAND with the
// command in wParam and the value in lParam (see gaugestate.h).
#pragma once

#include <windows.h>

#include <cstdint>

namespace inst {

// Registers the class; false when the system refuses it.
bool REGISTERGASGAUGE(HINSTANCE instance);

LRESULT CALLBACK GASGAUGEWNDFN(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends a gauge command (SendMessage, so the bar is current when it returns).
void GaugeCommand(HWND gauge, unsigned command, uint64_t value);

}  // namespace inst
