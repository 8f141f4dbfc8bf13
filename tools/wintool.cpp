// A small helper for scripts that drive the viewer under Wine, where the
// windows sit inside Wine's own desktop and X tools cannot see them.
//
//   wintool wait <caption> [seconds]   wait until a top-level window with
//                                      this caption exists
//   wintool dismiss <caption>          press a key in every dialog owned by
//                                      that window (closes the About box)
//   wintool menu <caption> <letter>    open the menu bar pop-up with this
//                                      mnemonic letter
//   wintool escape <caption>           press Escape in that window
//   wintool command <caption> <id>     send the window a menu command
//   wintool close <caption>            send the window the close message
//   wintool profile <section> <key> <value>
//                                      write a WIN.INI value
//
// Exits with 0 on success, 1 when the window was not found in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct DialogSearch {
  HWND owner;
  int count;
};

BOOL CALLBACK PressKeyInOwnedDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<DialogSearch*>(parameter);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (GetWindow(window, GW_OWNER) == search->owner && std::strcmp(name, "#32770") == 0) {
    PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    ++search->count;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wintool wait|dismiss|close <caption> [seconds]\n");
    return 2;
  }
  const char* verb = argv[1];
  const char* caption = argv[2];
  if (std::strcmp(verb, "profile") == 0) {
    if (argc < 5) return 2;
    return WriteProfileStringA(argv[2], argv[3], argv[4]) ? 0 : 1;
  }
  int seconds = (argc > 3 && std::strcmp(verb, "wait") == 0) ? std::atoi(argv[3]) : 30;

  HWND window = nullptr;
  for (int i = 0; i < seconds * 10 && !window; ++i) {
    window = FindWindowA(nullptr, caption);
    if (!window) Sleep(100);
  }
  if (!window) {
    std::fprintf(stderr, "wintool: no window \"%s\"\n", caption);
    return 1;
  }
  if (std::strcmp(verb, "dismiss") == 0) {
    DialogSearch search{window, 0};
    EnumWindows(PressKeyInOwnedDialog, reinterpret_cast<LPARAM>(&search));
    return search.count > 0 ? 0 : 1;
  }
  if (std::strcmp(verb, "menu") == 0 && argc > 3) {
    PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(argv[3][0]));
    return 0;
  }
  if (std::strcmp(verb, "command") == 0 && argc > 3) {
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[3])), 0);
    return 0;
  }
  if (std::strcmp(verb, "escape") == 0) {
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(window, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    return 0;
  }
  if (std::strcmp(verb, "close") == 0) PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}
