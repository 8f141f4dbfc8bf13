// The search record that every open library and every open document owns.
// The search engine fills it; the shell only creates and releases it.
#pragma once

#include <windows.h>

#include <cstdint>

struct SearchRecord {
  int16_t kind;            // 0 global search, 1 document search
  int16_t resultChosen;    // 1 once the user left the dialog with a result
  int16_t directoryEntries;
  int16_t termsPerBlock;
  int16_t termsInLastBlock;
  int16_t lowerLimit;
  int16_t upperLimit;
  int16_t firstHit;
  int16_t lastHit;
  int16_t chosenPosition;
  uint8_t currentLevel;
  uint8_t listMode;
  int16_t reserved[2];
  uint32_t directoryOffset;
  uint32_t blockBase;
  uint32_t postingsBase;
  HGLOBAL directory;
  HGLOBAL keywordList;
  HGLOBAL hitList;
  int16_t hitListLength;
  uint32_t acronymA;
  uint32_t acronymB;
  uint32_t acronymC;
  int16_t expandAcronyms;
  int16_t lastWord;
};

// Frees the record's directory, keyword list and hit list, then the record
// itself, and clears the handle. A null handle is left alone.
void SearchRecordRelease(HGLOBAL& record);
