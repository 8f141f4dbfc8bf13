// The probe: a small DLL that the driver hooks into a thread of the program
// under test, to read what only that process can read. Wine keeps menus in
// the process that made them (another process gets no item of them), and a
// list control's item texts travel between processes only as far as the
// control reports their length; read from inside, both are exact.
//
// The driver makes a file mapping named after its own process, installs the
// probe as a call-window-procedure hook on the window's thread and sends the
// window the probe message: wParam is the request, lParam the driver's
// process id. The hook writes its answer into the mapping as a 32-bit length
// followed by that many bytes of text, one line per thing it saw.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

constexpr const char* kProbeMessageName = "WintoolProbeRequest";
constexpr const char* kProbeDllName = "wintoolprobe.dll";
constexpr const char* kProbeHookName = "WintoolProbeHook";
// Enough for the item texts of a list of 16,000 documents.
constexpr uint32_t kProbeBytes = 16u << 20;
constexpr uint32_t kProbeUnanswered = 0xFFFFFFFFu;

enum ProbeRequest : WPARAM {
  kProbeWindow = 1,  // the window's children, their states and list items
  kProbeMenu = 2,    // the window's menu bar, every item with its state
  kProbeIdle = 3,    // "idle" when the thread has no posted message or input waiting, else "busy"
};

inline std::string ProbeMappingName(DWORD driverProcess) {
  return "Local\\wintool-probe-" + std::to_string(driverProcess);
}
