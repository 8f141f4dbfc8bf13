// The icon step: Program Manager groups and items for the files with the
// icon flag, one item per posted command, while the ICONADD dialog shows.
#include <vector>

#include "install/ddeprog.h"
#include "install/instpath.h"
#include "install/inststeps.h"
#include "install/instui.h"
#include "install/pmplan.h"
#include "res/instres.h"

namespace inst {
namespace {

struct IconState {
  std::vector<IconAction> plan;
  size_t next = 0;
  bool talking = false;  // a group was entered, so a conversation may be open
};

IconState& State() {
  static IconState state;
  return state;
}

void Start() { State() = {PlanIcons(TheSetup().script), 0, false}; }

// Takes the steps of the plan up to and including the next item; returns
// false once the plan is done. Program Manager that cannot be reached or
// refuses a command does not stop the installation: the items are then
// missing, which the log says.
bool NextIcon() {
  IconState& st = State();
  const Setup& s = TheSetup();
  while (st.next < st.plan.size()) {
    const IconAction action = st.plan[st.next++];
    if (action.kind == IconAction::kCreateGroup) {
      st.talking = true;
      const std::string& name = s.script.groups[action.index].name;
      LogLine((ProgmanManageGroup(name) ? "Group " : "Group not created: ") + name);
      continue;
    }
    const FileInfo& file = s.script.files[action.index];
    const std::string path = JoinPath(DestinationDir(file), file.name);
    LogLine((ProgmanAddItem(file.item, path) ? "Item " : "Item not added: ") + file.item + " = " + path);
    return st.next < st.plan.size();
  }
  return false;
}

void Finish() {
  if (State().talking) ProgManClose();
}

}  // namespace

bool AddIcons() {
  if (!TheSetup().options.silent) return DisplayDialogBox("ICONADD", ICONCOPYDLGPROC) == 1;
  Start();
  while (NextIcon()) {
  }
  Finish();
  return true;
}

INT_PTR CALLBACK ICONCOPYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CenterDialog(dialog);
      Start();
      if (State().plan.empty()) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      SetTimer(dialog, 1, StepDelay(), nullptr);
      return TRUE;
    case WM_TIMER:
      KillTimer(dialog, 1);
      PostMessageA(dialog, WM_COMMAND, IDM_INST_NEXTICON, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDM_INST_NEXTICON: {
          BringWindowToTop(dialog);
          const bool more = NextIcon();
          PumpMessages(dialog);
          if (State().plan.empty()) return TRUE;  // cancelled meanwhile
          if (more) {
            PostMessageA(dialog, WM_COMMAND, IDM_INST_NEXTICON, 0);
          } else {
            Finish();
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        }
        case IDOK:
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          if (ReallyCancel(dialog)) {
            Finish();
            State().plan.clear();
            EndDialog(dialog, 0);
          }
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace inst
