// The view error box. The string table carries no texts for the view's
// function and error numbers, so the fallback texts are what users see; the
// lookup stays so that texts can be added without touching the code.
#include <atomic>
#include <cstdio>
#include <string>

#include "src/qderror.h"
#include "view/viewdata.h"

namespace {

std::atomic<HINSTANCE> g_instance{nullptr};

constexpr const char* kCaption = "View Manager Error";
constexpr const char* kUnknownFunction = "UNKNOWN FUNCTION";
constexpr const char* kUnknownError = "UNKNOWN ERROR - SHOULD REBOOT MACHINE";

// String ids are 16-bit: a negative error number names the id it wraps to.
bool LoadViewText(int id, int maxLength, std::string& text) {
  char buffer[260] = {};
  HINSTANCE instance = g_instance.load();
  UINT resource = static_cast<uint16_t>(id);
  int n = LoadStringA(instance ? instance : GetModuleHandleA(nullptr), resource, buffer, maxLength + 1);
  if (n <= 0) return false;
  text.assign(buffer, static_cast<size_t>(n));
  return true;
}

}  // namespace

void ViewErrorInstance(HINSTANCE instance) { g_instance.store(instance); }

int ViewErrorBox(int error, int function, int line, const char* module) {
  if (error == 0) return 1;
  HWND active = GetActiveWindow();
  if (!active) {
    MessageBeep(0);
    return 1;
  }
  std::string functionText;
  std::string errorText;
  bool found = LoadViewText(function, 127, functionText);
  found = LoadViewText(error, 256, errorText) && found;
  if (!found) MessageBeep(0);
  if (functionText.empty()) functionText = kUnknownFunction;
  if (errorText.empty()) errorText = kUnknownError;
  char text[640];
  std::snprintf(text, sizeof text,
                "\n\n------- View manager err#%hd -------\n** Function: %s **\n** Line# %d **\n** File: %s **\n%s",
                static_cast<short>(error), functionText.c_str(), line, module ? module : "",
                errorText.c_str());
  QdMessageBox(active, text, kCaption, MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
  return 1;
}

ViewLock LockView(ViewHandle handle, int error, int function, int line, const char* module) {
  ViewLock view(handle);
  if (!view) ViewErrorBox(error, function, line, module);
  return view;
}
