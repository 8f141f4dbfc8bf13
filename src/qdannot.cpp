/*
 * Attaches the annotations to a library record and lets go of them again. Opening closes what the
 * record held, chooses a path, loads into a new context and hands that context to the record,
 * which owns it until AnnotationsClose. Load problems are shown to the user, with the backup
 * offered for a damaged file that has one.
 */
#include "src/annot.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <new>
#include <string>

#include "src/antload.h"
#include "src/instance.h"
#include "src/qderror.h"
#include "src/rwfile.h"

namespace {

constexpr const char* kCaption = "Orrelin";

DiskStore& Store() {
  static DiskStore store;
  return store;
}

// The user's own folder for the viewer's files: where the annotation file
// lives when the viewer's directory cannot be written.
std::string UserDirectory() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  std::string dir = std::string(path) + "\\Brisel\\";
  return dir;
}

// The field may be filled to its last byte without a terminating null, so its size bounds the
// length.
std::string Label(const LibraryRecord& record) {
  return std::string(record.volumeLabel, strnlen(record.volumeLabel, sizeof record.volumeLabel));
}

}  // namespace

void AnnotationsOpen(LibraryRecord& record) {
  AnnotationsClose(record);
  auto* ctx = new (std::nothrow) ant::AntContext;
  if (!ctx) return;
  const std::string userDir = UserDirectory();
  const ant::Place place = ant::ChoosePlace(Store(), userDir, ProgramDirectory(), Label(record));
  // rfind from position 0 tests for a prefix only. An empty userDir would be a prefix of every
  // path, hence the first test.
  if (!userDir.empty() && place.path.rfind(userDir, 0) == 0) CreateDirectoryA(userDir.c_str(), nullptr);
  ant::LoadResult result = ant::LoadAnt(Store(), place.path, *ctx, place.seedFrom);
  if (result.state == ant::LoadState::kDamaged && result.backupOffered) {
    const std::string question = result.message + "\n\nUse the backup copy of the marks instead?";
    if (QdMessageBox(MessageBoxOwner(), question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL) ==
        IDYES) {
      std::string keptAs;
      if (ant::RestoreBackup(*ctx, keptAs, result) != 0) ShowErrorText(ant::FailureText(*ctx).c_str());
    }
  } else if (!result.message.empty()) {
    ShowErrorText(result.message.c_str());
  }
  // The context is attached even when loading failed, so users of it must look at usable first.
  record.annotations = ctx;
}

void AnnotationsClose(LibraryRecord& record) {
  delete record.annotations;
  record.annotations = nullptr;
}

// The pointer belongs to the context's own string and is stale once AnnotationsClose has run.
const char* AnnotationsPath(const LibraryRecord& record) {
  return record.annotations && record.annotations->usable ? record.annotations->path.c_str() : "";
}
