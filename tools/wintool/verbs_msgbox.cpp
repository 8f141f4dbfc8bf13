// Verbs for message boxes: seeing one and answering it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/wintool/describe.h"
#include "tools/wintool/verbs.h"
#include "tools/wintool/windows.h"

namespace {

constexpr double kDefaultSeconds = 10;

struct MessageBoxView {
  HWND window = nullptr;
  std::string text;
  std::vector<HWND> buttons;
};

// The frontmost message box, waiting up to `seconds` for one. A box whose
// text is still empty may be one caught while it is being filled in, so it
// is looked at again for up to a second before it is taken as it is.
MessageBoxView RequireMessageBox(double seconds) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  MessageBoxView blank;
  DWORD blankSince = 0;
  for (;;) {
    for (HWND window : TopLevelWindows()) {
      if (!IsMessageBox(window)) continue;
      MessageBoxView view;
      view.window = window;
      for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == "Button") {
          if (IsWindowVisible(child)) view.buttons.push_back(child);
        } else if (std::string text = WindowText(child); !text.empty() && view.text.empty()) {
          view.text = text;
        }
      }
      if (!view.text.empty()) return view;
      if (blank.window != window) {
        blank = view;
        blankSince = GetTickCount();
      } else if (GetTickCount() - blankSince >= 1000) {
        return view;
      }
      break;
    }
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
      if (blank.window && IsWindow(blank.window)) return blank;
      throw StepFailure{"no message box"};
    }
    Sleep(50);
  }
}

}  // namespace

int VerbMessageBox(const Args& args) {
  MessageBoxView view = RequireMessageBox(args.empty() ? kDefaultSeconds : NumberArg(args[0], "seconds"));
  std::string buttons;
  for (HWND button : view.buttons) buttons += (buttons.empty() ? "" : ",") + WithoutMnemonics(WindowText(button));
  HWND owner = GetWindow(view.window, GW_OWNER);
  std::printf("msgbox %s text=%s buttons=%s owner=%s\n", Quote(WindowText(view.window)).c_str(),
              Quote(view.text).c_str(), buttons.c_str(), Quote(owner ? WindowText(owner) : "").c_str());
  return 0;
}

// The button is named by its text without mnemonic marks ("OK", "Yes") or
// by its id.
int VerbAnswer(const Args& args) {
  MessageBoxView view = RequireMessageBox(3);
  const int id = std::atoi(args[0].c_str());
  for (HWND button : view.buttons) {
    if (WithoutMnemonics(WindowText(button)) != args[0] && (id == 0 || GetDlgCtrlID(button) != id)) continue;
    const std::string text = WindowText(view.window);
    PostMessageA(button, BM_CLICK, 0, 0);
    Settle(view.window);
    std::printf("answered %s to %s %s\n", Quote(args[0]).c_str(), Quote(text).c_str(), Quote(view.text).c_str());
    return 0;
  }
  throw StepFailure{"no button \"" + args[0] + "\" in message box " + Quote(WindowText(view.window))};
}
