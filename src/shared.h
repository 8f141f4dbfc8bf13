// The state that all instances of the viewer share: the table of open
// libraries and the records it points to. Instances are threads of one
// process; every access to this state holds the process-wide lock, which
// stands in for the cooperative task switching the design relies on.
#pragma once

#include <windows.h>

#include <cstdint>

struct SearchState;
namespace ant {
struct AntContext;
}

constexpr int kLibrarySlots = 20;

struct LibraryTable {
  HGLOBAL slot[kLibrarySlots];  // open LibraryRecords, filled from slot 0 up
  int16_t openBoxInUse;         // 1 while an instance shows the selection dialog
};

// One open library, shared by all instances.
struct LibraryRecord {
  OFSTRUCT masterReopen;  // open-file record of CDMASTER.QDI
  HFILE masterFile;       // -1 = closed
  int16_t documentCount;
  HGLOBAL functionSelection;
  HGLOBAL typeSelection;
  HGLOBAL limitedDocuments;
  HGLOBAL numberSearchResult;
  int16_t listMode;  // 0 all documents, 1 last keyword search, 2 last number search
  int16_t bookmarkedOnly;
  int16_t positionInNumberList;
  int16_t positionInFullList;
  SearchState* search;  // the library's keyword search
  uint32_t recordsOffset;
  int16_t recordSize;
  int16_t numberOffset;
  int16_t columnOffset;
  int16_t titleOffset;
  int16_t functionOffset;
  int16_t typeOffset;
  int16_t fileNameOffset;
  uint32_t functionTableOffset;
  int16_t functionEntrySize;
  int16_t functionCount;
  uint32_t typeTableOffset;
  int16_t typeEntrySize;
  int16_t typeCount;
  HGLOBAL listIndex;
  HGLOBAL listBuffer;
  int16_t documentsPerVolume;
  int16_t majorVersion;
  int16_t minorVersion;
  char creationDate[6];
  char versionText[6];
  char volumeLabel[14];
  ant::AntContext* annotations;  // the library's annotation file; null without marks
};

// Head of the index block of a document list store; the item offsets
// follow it.
struct ListWindowEntry {
  int16_t item;  // -1 ends the valid entries
  int32_t offset;
};

struct ListIndexHeader {
  int16_t count;
  int16_t visibleCount;
  int16_t currentItem;
  HFILE listFile;  // -1 = in-memory store without a list file
  OFSTRUCT listReopen;
  ListWindowEntry window[20];
  int16_t bufferSize;
};

// Holds the process-wide lock for the life of the guard. The lock is
// recursive, so a guarded operation may call another.
class SharedLock {
public:
  SharedLock();
  ~SharedLock();
  SharedLock(const SharedLock&) = delete;
  SharedLock& operator=(const SharedLock&) = delete;
};

// Allocates the table (first instance). Returns 0, or an error id (404, 407).
int LibraryTableCreate();
HGLOBAL LibraryTableHandle();
// Returns the handle in a slot, 0 when free; a failed lock reports 407.
HGLOBAL LibraryTableGet(int slot);
// Stores a handle in a slot; a failed lock reports 407 and returns 0.
int LibraryTableSet(int slot, HGLOBAL record);

// The open-box flag. Claiming fails (returns false) when it is already set.
// A failed lock of the table reports 407; `lockFailed` tells the caller.
bool OpenBoxClaim(bool& lockFailed);
void OpenBoxRelease();
bool OpenBoxInUse();
