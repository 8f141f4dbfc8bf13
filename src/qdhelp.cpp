// The help dialog: the topic names from the string table beside the text
// of the chosen topic, a resource of type HELP.
#include <string>

#include "res/resource.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/qderror.h"

namespace {

HINSTANCE Module() { return Instance().instance ? Instance().instance : GetModuleHandleA(nullptr); }

// Shows topic `topic`; a topic without a text leaves the edit control as
// it is.
void ShowTopic(HWND dialog, int topic) {
  HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(topic), "HELP");
  if (!found) return;
  DWORD size = SizeofResource(Module(), found);
  HGLOBAL loaded = LoadResource(Module(), found);
  const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!data || size == 0) return;
  // The last byte counts as the terminator whatever it holds.
  std::string text(data, size - 1);
  SetDlgItemTextA(dialog, IDC_HELP_TEXT, text.c_str());
}

void OnInit(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_HELP_TOPICS);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int id = 0;; ++id) {
    std::string name = LoadText(id, 99);
    if (name.empty()) break;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  int topic = Instance().helpTopic;
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(topic - 1), 0);
  ShowTopic(dialog, topic);
}

}  // namespace

INT_PTR CALLBACK QDHELP(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_HELP_TOPICS) {
        HWND list = GetDlgItem(dialog, IDC_HELP_TOPICS);
        LRESULT selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (selection >= 0) {
          Instance().helpTopic = static_cast<int16_t>(selection + 1);
          SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selection), 0);
          ShowTopic(dialog, static_cast<int>(selection) + 1);
        }
      } else if (LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 1);
      }
      // No Cancel button: Escape does not close the dialog.
      return TRUE;
    default:
      return FALSE;
  }
}

int HelpShow(HWND owner, int topic) {
  if (topic >= 1 && topic <= 10) Instance().helpTopic = static_cast<int16_t>(topic);
  DialogBoxParamA(Module(), "HELPBOX", owner, QDHELP, 0);
  return 1;
}
