// The driver's side of the probe (see probe.h).
#pragma once

#include <windows.h>

#include <string>

#include "tools/wintool/probe.h"

// Asks the probe, inside the window's thread, for a description of the
// window or its menu. Fails the step when the probe cannot be installed or
// does not answer.
std::string AskProbe(HWND window, ProbeRequest request);
