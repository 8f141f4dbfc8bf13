// The per-instance record of the main window and its document, and the
// values each instance keeps for itself. An instance is one UI thread, so
// these live in thread-local storage.
#pragma once

#include <windows.h>

#include <cstdint>

#include "src/markview.h"

struct SearchState;

// One page of the word position cache: its page (0 = unused), the number
// of entries and the block holding them (qdoc::WordPosition each).
struct WordPositionEntry {
  int16_t page;
  int16_t count;
  HGLOBAL entries;
};
constexpr int kWordPositionPages = 16;

struct InstanceState {
  int16_t documentNumber;  // 0-based position in the library; -1 = none
  HWND mainWindow;
  void* interpreter;       // CGM interpreter context of the open document
  HGLOBAL pageView;        // the page view's handle; 0 = none
  int16_t pageWidth;
  int16_t pageHeight;
  int16_t pageCount;
  int16_t chapterCount;
  int16_t currentPage;
  int16_t zoomPercent;
  int16_t markMenuCount;
  // The selected mark: page, position (page units; -1 = none) and kind
  // (marks::Kind).
  int16_t markSelection[3];
  // The place picked in the margin and not saved yet: position (-1 = none)
  // and page; the place the last Mark menu command went to: page, position.
  int16_t pendingMark[2];
  int16_t markTarget[2];
  marks::MarkList markList;  // of the open document
  char identity[2][31];      // the document's identity texts, kept in its marks
  HGLOBAL libraryRecord;
  SearchState* librarySearch;   // owned by the library record
  int16_t librarySlot;  // -1 = none
  HGLOBAL pictureIndex;
  HGLOBAL chapterTable;
  SearchState* documentSearch;  // owned here
  int16_t documentSearchAvailable;
  int16_t partRanges[10];  // first and last page of Preface, TOC, Appendix, Index, Glossary
  int16_t jumpTarget;
  char documentTitle[121];
  char documentFileName[15];  // the 14 bytes of the master index and a terminator
  char pageFileName[128];
  HFILE documentFile;  // 0 or -1 = none
  OFSTRUCT documentReopen;
  char headerTexts[3][6];  // two document dates and the version text
  uint32_t wordTableOffset;
  int16_t hasWordTable;
  WordPositionEntry wordPositions[kWordPositionPages];
};

// One entry of a document's chapter table, as InstanceState::chapterTable
// holds them (converted to host order).
struct ChapterRecord {
  uint16_t startPage;
  uint16_t firstNumberedPage;
  char label[8];  // blank-padded; a first byte of 0 means no labels
};

// Indices into InstanceState::partRanges: first page of each part; the
// last page follows at index + 1.
namespace part {
enum Range : int {
  kPreface = 0,
  kContents = 2,
  kAppendix = 4,
  kIndex = 6,
  kGlossary = 8,
};
}  // namespace part

// What each instance keeps apart from its InstanceState.
struct InstanceGlobals {
  HINSTANCE instance = nullptr;
  HWND mainWindow = nullptr;
  HACCEL accelerators = nullptr;
  HCURSOR pointHand = nullptr;
  HCURSOR hairCross = nullptr;
  HRGN markRegion = nullptr;
  int scrollArrowHeight = 0;
  int16_t pageWidth = 0;
  int16_t pageHeight = 0;
  int16_t helpTopic = 1;
  // The library directory last tried by the library opener, the current
  // library directory (ending in a backslash or a drive colon), and the
  // directory text the document selection dialog shows (empty while no
  // such dialog is open).
  char libraryPathText[129] = {};
  char libraryDirectory[129] = {};
  char dialogDirectory[129] = {};
  // The current library: its slot, record and master index file.
  int16_t librarySlot = -1;
  HGLOBAL libraryRecord = nullptr;
  HFILE masterFile = HFILE_ERROR;
  // Set by the mark engine and the print dialog while they handle one
  // message; the message loop clears it before each dispatch.
  HANDLE scratch = nullptr;
};

InstanceGlobals& Instance();

// Process-wide values that are the same for every instance.
constexpr unsigned kWinFlagsProtectedMode = 0x0001;
unsigned WindowsModeFlags();
const char* ProgramDirectory();

// The instance state of a main window, kept in its window data.
InstanceState* InstanceStateOf(HWND window);
