// The probe DLL's hook: answers the driver's requests from inside the
// program's thread. See probe.h for the protocol.
#include "tools/wintool/probe.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/wintool/describe.h"

namespace {

void Answer(DWORD driverProcess, const std::string& text) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, ProbeMappingName(driverProcess).c_str());
  if (!mapping) return;
  if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kProbeBytes)) {
    uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), kProbeBytes - sizeof(uint32_t)));
    std::memcpy(static_cast<char*>(view) + sizeof length, text.data(), length);
    std::memcpy(view, &length, sizeof length);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WintoolProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT probeMessage = RegisterWindowMessageA(kProbeMessageName);
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call && call->message == probeMessage) {
    const auto driverProcess = static_cast<DWORD>(call->lParam);
    if (call->wParam == kProbeWindow) Answer(driverProcess, DescribeWindow(call->hwnd));
    if (call->wParam == kProbeMenu) Answer(driverProcess, DescribeMenu(call->hwnd));
    // The queue status and the key state are the calling thread's own:
    // here, the program's. A press whose release the program has not taken
    // yet (a scroll bar tracks it, repeating its step) is a click still
    // going on.
    if (call->wParam == kProbeIdle) {
      const bool pressed = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
      Answer(driverProcess, HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_INPUT)) || pressed ? "busy" : "idle");
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
