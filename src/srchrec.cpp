#include "src/search.h"
#include "src/winutil.h"

void SearchRecordRelease(HGLOBAL& record) {
  if (!record) return;
  if (GlobalLockPtr<SearchRecord> search(record); search) {
    GlobalFreeClear(search->directory);
    GlobalFreeClear(search->keywordList);
    GlobalFreeClear(search->hitList);
  }
  GlobalFreeClear(record);
}
