// Per-instance and process-wide values of the shell.
#include "src/instance.h"

#include <cstring>

#include "src/shell.h"

namespace {

thread_local InstanceGlobals t_instance;
char g_programDirectory[MAX_PATH];

}  // namespace

InstanceGlobals& Instance() { return t_instance; }

// Win32 runs in what the old system called protected mode; the list
// control tests this flag.
unsigned WindowsModeFlags() { return kWinFlagsProtectedMode; }

const char* ProgramDirectory() { return g_programDirectory; }

void ProgramPathSet(const char* modulePath) {
  // The directory keeps its drive and trailing backslash: "C:\BRISEL\".
  const char* slash = std::strrchr(modulePath, '\\');
  const char* colon = std::strrchr(modulePath, ':');
  const char* end = slash ? slash + 1 : (colon ? colon + 1 : modulePath);
  size_t length = static_cast<size_t>(end - modulePath);
  if (length >= sizeof g_programDirectory) length = sizeof g_programDirectory - 1;
  std::memcpy(g_programDirectory, modulePath, length);
  g_programDirectory[length] = '\0';
}

InstanceState* InstanceStateOf(HWND window) {
  if (!window) return nullptr;
  return reinterpret_cast<InstanceState*>(GetWindowLongPtrA(window, 0));
}

int InstanceCount(HWND window) { return static_cast<int16_t>(GetClassWord(window, 0)); }

void SetInstanceCount(HWND window, int count) {
  SetClassWord(window, 0, static_cast<WORD>(count));
}
