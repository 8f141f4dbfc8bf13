// The table of open libraries, shared by all instances, and the lock that
// serialises every access to shared state.
#include "res/resource.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\libtable";

CRITICAL_SECTION& SharedSection() {
  // Initialised on first use, before any second thread can exist: the
  // first instance takes the lock during start-up.
  static CRITICAL_SECTION section = [] {
    CRITICAL_SECTION s;
    InitializeCriticalSection(&s);
    return s;
  }();
  return section;
}

// Null until LibraryTableCreate succeeds; read and written under SharedLock.
HGLOBAL g_libraryTable = nullptr;

}  // namespace

// A thread may enter a critical section it already holds, so the functions below can also be
// called under a SharedLock.
SharedLock::SharedLock() { EnterCriticalSection(&SharedSection()); }
SharedLock::~SharedLock() { LeaveCriticalSection(&SharedSection()); }

int LibraryTableCreate() {
  SharedLock lock;
  HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(LibraryTable));
  if (!table) return ERR_NOMEM;
  {
    GlobalLockPtr<LibraryTable> p(table);
    if (!p) {
      // Freed here because the handle is published only once the table is filled in.
      GlobalFree(table);
      return ERR_LOCK;
    }
    *p = LibraryTable{};
  }
  g_libraryTable = table;
  return 0;
}

HGLOBAL LibraryTableHandle() {
  SharedLock lock;
  return g_libraryTable;
}

// Null stands for a slot out of range, an empty slot or a failed lock; only the failed lock is
// reported.
HGLOBAL LibraryTableGet(int slot) {
  if (slot < 0 || slot >= kLibrarySlots) return nullptr;
  SharedLock lock;
  GlobalLockPtr<LibraryTable> table(g_libraryTable);
  if (!table) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return nullptr;
  }
  return table->slot[slot];
}

// Returns 1 when stored, otherwise 0. A handle already in the slot is replaced without being
// freed.
int LibraryTableSet(int slot, HGLOBAL record) {
  if (slot < 0 || slot >= kLibrarySlots) return 0;
  SharedLock lock;
  GlobalLockPtr<LibraryTable> table(g_libraryTable);
  if (!table) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return 0;
  }
  table->slot[slot] = record;
  return 1;
}

// Test and set happen under one lock, so two threads cannot both claim the box. `lockFailed` tells
// a table that could not be locked from a box already in use.
bool OpenBoxClaim(bool& lockFailed) {
  SharedLock lock;
  GlobalLockPtr<LibraryTable> table(g_libraryTable);
  lockFailed = !table;
  if (!table) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return false;
  }
  if (table->openBoxInUse) return false;
  table->openBoxInUse = 1;
  return true;
}

// The flag records no owner, so this call belongs to the side whose claim returned true.
void OpenBoxRelease() {
  SharedLock lock;
  GlobalLockPtr<LibraryTable> table(g_libraryTable);
  if (!table) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return;
  }
  table->openBoxInUse = 0;
}

// A failed lock reads as not in use and is not reported. The answer can be outdated once the lock
// is released, so OpenBoxClaim has to make the decision.
bool OpenBoxInUse() {
  SharedLock lock;
  GlobalLockPtr<LibraryTable> table(g_libraryTable);
  return table && table->openBoxInUse != 0;
}
