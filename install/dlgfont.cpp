// The font dialog: chooses the font mapping file by the faces installed and
// copies its [ZarvikFonts] section into WIN.INI.
#include <string>
#include <vector>

#include "install/gasgauge.h"
#include "install/gaugestate.h"
#include "install/instpath.h"
#include "install/inststeps.h"
#include "install/instui.h"
#include "res/instres.h"

namespace inst {
namespace {

constexpr const char* kFontSection = "ZarvikFonts";

struct FontState {
  HWND gauge = nullptr;
  std::string file;
  bool cancelled = false;  // Cancel was confirmed while the keys were copied
};

FontState& State() {
  static FontState state;
  return state;
}

// A face is installed when a font made with its name is given that name.
bool FaceInstalled(const char* face) {
  LOGFONTA lf{};
  lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  char name[LF_FACESIZE] = {};
  GetTextFaceA(dc, LF_FACESIZE, name);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return lstrcmpA(name, face) == 0;
}

// The key names of the section, read with a buffer that grows until every
// name fits: a cut list would write a cut name as a key of its own.
std::vector<std::string> KeyNames(const std::string& file) {
  std::vector<char> buffer(1024);
  for (;;) {
    const DWORD got = GetPrivateProfileStringA(kFontSection, nullptr, "", buffer.data(),
                                               static_cast<DWORD>(buffer.size()), file.c_str());
    if (got + 2 < buffer.size() || buffer.size() >= (1u << 20)) {
      std::vector<std::string> keys;
      for (const char* p = buffer.data(); *p; p += lstrlenA(p) + 1) keys.emplace_back(p);
      return keys;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Copies the mapping; false (said to the user) when the file holds none,
// because the viewer would then draw every text in one face.
bool CopyFontMapping(HWND dialog) {
  const std::string file = JoinPath(TheSetup().distDir, State().file);
  const std::vector<std::string> keys = KeyNames(file);
  if (keys.empty()) {
    ShowFailure(dialog, "Install could not read the font mapping from " + file + ".");
    return false;
  }
  GaugeCommand(State().gauge, kGaugeRange, keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    char value[256] = {};
    GetPrivateProfileStringA(kFontSection, keys[i].c_str(), "", value, sizeof value, file.c_str());
    if (!WriteProfileStringA(kFontSection, keys[i].c_str(), value)) {
      ShowFailure(dialog, "Install could not write the font mapping into WIN.INI.");
      return false;
    }
    GaugeCommand(State().gauge, kGaugePosition, i);
    PumpMessages(dialog);
    if (State().cancelled) return false;
  }
  LogLine("Font mapping " + State().file + ": " + std::to_string(keys.size()) + " fonts");
  return true;
}

}  // namespace

INT_PTR CALLBACK FONTCOPYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CenterDialog(dialog);
      State() = {GetDlgItem(dialog, IDC_INST_GAUGE), ChooseFontFile(FaceInstalled), false};
      SetDlgItemTextA(dialog, IDC_INST_FONTFILE, State().file.c_str());
      SetTimer(dialog, 1, StepDelay(), nullptr);
      return TRUE;
    case WM_TIMER:
      KillTimer(dialog, 1);
      PostMessageA(dialog, WM_COMMAND, IDM_INST_COPYFONTS, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDM_INST_COPYFONTS:
          if (CopyFontMapping(dialog)) {
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
          } else if (!State().cancelled) {
            EndDialog(dialog, 0);
          }
          return TRUE;
        case IDOK:
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          if (ReallyCancel(dialog)) {
            State().cancelled = true;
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
