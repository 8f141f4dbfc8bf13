// The information box: a second logo, the open document's title and the
// library's creation date, version and marks file name. It closes on any
// key or click, as the About box does.
#include <cstdio>
#include <cstring>

#include "res/resource.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/logo.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\natinfo";

// Formats a control's own text (a format of at most 63 characters) with
// one value and sets the result as its text.
void FillFormat(HWND dialog, int control, const char* value) {
  char format[64] = {};
  GetDlgItemTextA(dialog, control, format, sizeof format);
  const char* percent = std::strstr(format, "%s");
  char text[256];
  if (percent)
    std::snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(percent - format), format, value, percent + 2);
  else
    std::snprintf(text, sizeof text, "%s", format);
  SetDlgItemTextA(dialog, control, text);
}

void OnInit(HWND dialog) {
  LogoInstall(GetDlgItem(dialog, IDC_INFO_LOGO), NAT_ORRLLOGOPROC);
  LogoFit(dialog, GetDlgItem(dialog, IDC_INFO_LOGO), "ORRELINLOGO");
  char label[15] = {}, version[7] = {}, created[9] = {};
  HGLOBAL handle = LibraryOpen(0, nullptr);
  GlobalLockPtr<LibraryRecord> record(handle);
  if (!record) {
    ReportError(ERR_VOLUME, __LINE__, kModule);
  } else {
    std::memcpy(label, record->volumeLabel, sizeof record->volumeLabel);
    std::memcpy(version, record->versionText, sizeof record->versionText);
    FormatCreationDate(record->creationDate, created);
  }
  record.unlock();
  FillFormat(dialog, IDC_INFO_MARKS, label);
  FillFormat(dialog, IDC_INFO_VERSION, version);
  FillFormat(dialog, IDC_INFO_CREATED, created);
  InstanceState* state = InstanceStateOf(Instance().mainWindow);
  FillFormat(dialog, IDC_INFO_TITLE, state ? state->documentTitle : "");
  SetCapture(dialog);
}

}  // namespace

void FormatCreationDate(const char date[6], char out[9]) {
  std::snprintf(out, 9, "%.2s/%.2s/%.2s", date, date + 2, date + 4);
}

LRESULT CALLBACK NAT_ORRLLOGOPROC(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    LogoPaint(control, "ORRELINLOGO");
    return 0;
  }
  return LogoCallPrevious(control, message, wParam, lParam);
}

INT_PTR CALLBACK NAT_DOCINFO(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return TRUE;
    default:
      return LogoBoxInput(dialog, message, wParam, true);
  }
}

void InfoShow(HWND owner) {
  DialogBoxParamA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr), "INFOBOX", owner, NAT_DOCINFO,
                  0);
}
