// Releasing what an instance holds for its document, and what all
// instances hold together when the last one goes.
#include "cgmint/cgmapi.h"
#include "res/resource.h"
#include "src/instance.h"
#include "src/qderror.h"
#include "src/annot.h"
#include "src/search.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "view/view.h"

namespace {

constexpr const char* kModule = "src\\qdrelease";

// Deletes the temporary list file of a document list store. Returns false
// when the file exists and cannot be deleted.
bool DeleteListFile(ListIndexHeader& index) {
  if (index.listFile == HFILE_ERROR || index.listReopen.szPathName[0] == '\0') return true;
  SetFileAttributesA(index.listReopen.szPathName, FILE_ATTRIBUTE_NORMAL);
  if (OpenFile(index.listReopen.szPathName, &index.listReopen, OF_DELETE) == HFILE_ERROR) {
    // A file that is already gone leaves nothing behind to clean up.
    if (GetFileAttributesA(index.listReopen.szPathName) != INVALID_FILE_ATTRIBUTES) return false;
  }
  index.listReopen.szPathName[0] = '\0';
  return true;
}

enum class Release { kDone, kLockFailed, kDeleteFailed };

// Frees every block of one library and empties its slot. When the list file
// cannot be deleted the record stays in its slot.
Release ReleaseLibrary(int slot, HGLOBAL handle) {
  {
    GlobalLockPtr<LibraryRecord> record(handle);
    if (!record) {
      ReportError(ERR_LOCK, __LINE__, kModule);
      return Release::kLockFailed;
    }
    if (record->masterFile != HFILE_ERROR) {
      _lclose(record->masterFile);
      record->masterFile = HFILE_ERROR;
    }
    if (record->listIndex) {
      GlobalLockPtr<ListIndexHeader> index(record->listIndex);
      if (index && !DeleteListFile(*index)) {
        ReportError(ERR_CLOSE, __LINE__, kModule);
        return Release::kDeleteFailed;
      }
      index.unlock();
      GlobalFreeClear(record->listIndex);
    }
    GlobalFreeClear(record->listBuffer);
    GlobalFreeClear(record->functionSelection);
    GlobalFreeClear(record->typeSelection);
    GlobalFreeClear(record->limitedDocuments);
    GlobalFreeClear(record->numberSearchResult);
    SearchStateRelease(record->search);
    AnnotationsClose(*record);
  }
  GlobalFree(handle);
  LibraryTableSet(slot, nullptr);
  return Release::kDone;
}

}  // namespace

int InstanceRelease(HWND window) {
  InstanceState* state = InstanceStateOf(window);
  if (!state) return 1;
  if (state->pageView) VW_DESTROY(state->pageView);
  state->pageView = nullptr;
  cgm_FreeContext(static_cast<CgmApiContext*>(state->interpreter));
  state->interpreter = nullptr;
  GlobalFreeClear(state->pictureIndex);
  GlobalFreeClear(state->chapterTable);
  if (state->documentFile != 0 && state->documentFile != HFILE_ERROR) {
    _lclose(state->documentFile);
    state->documentFile = HFILE_ERROR;
  }
  SearchStateRelease(state->documentSearch);
  return 1;
}

int LibrariesRelease(HWND window) {
  SharedLock lock;
  if (InstanceCount(window) <= 1) {
    for (int slot = 0; slot < kLibrarySlots; ++slot) {
      HGLOBAL handle = LibraryTableGet(slot);
      if (!handle) continue;
      Release result = ReleaseLibrary(slot, handle);
      if (result == Release::kDeleteFailed) return 0;
      if (result == Release::kLockFailed) break;
    }
  }
  SetInstanceCount(window, InstanceCount(window) - 1);
  return 1;
}
