/*
 * Keeps a small per-instance cache of word positions, each page's table in its own global block. A
 * load looks for the page in the cache, then picks a slot, reopens the document file if needed and
 * reads into that slot. The overloads without a state find the calling thread's instance and do
 * nothing when there is none.
 */
#include "src/wordpos.h"

#include <algorithm>
#include <vector>

#include "src/docfile.h"
#include "src/winfile.h"
#include "src/winutil.h"

bool DocumentFileOpen(InstanceState& state) {
  // Both 0 and HFILE_ERROR stand for a closed file.
  if (state.documentFile != 0 && state.documentFile != HFILE_ERROR) return true;
  HFILE file = OpenFile(state.documentReopen.szPathName, &state.documentReopen, OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return false;
  state.documentFile = file;
  return true;
}

namespace {

void Clear(WordPositionEntry& entry) {
  if (entry.entries) GlobalFree(entry.entries);
  entry = {0, 0, nullptr};
}

InstanceState* CallingInstance() { return InstanceStateOf(Instance().mainWindow); }

}  // namespace

int WordPositionsLoad(InstanceState& state, int page) {
  // Without a table its offset means nothing; reading there would take the
  // document's header for word positions.
  if (!state.hasWordTable) return -1;
  WordPositionEntry* cache = state.wordPositions;
  for (int i = 0; i < kWordPositionPages; ++i) {
    // Page 0 marks a free entry, so it must never count as a hit.
    if (cache[i].page == page && page != 0) return i;
  }
  int slot = 0;
  while (slot < kWordPositionPages && cache[slot].page != 0) ++slot;
  // A full cache always gives up slot 0, so an index returned earlier may come to hold another
  // page.
  if (slot == kWordPositionPages) slot = 0;
  WordPositionEntry& entry = cache[slot];
  Clear(entry);

  if (!DocumentFileOpen(state)) return -1;
  HFileBytes file(state.documentFile);
  std::vector<qdoc::WordPosition> positions;
  if (qdoc::LoadWordPositions(file, state.wordTableOffset, page, state.pageCount, positions) != ReadFault::kNone)
    return -1;
  // Set even when the page has no positions, so that the empty result is cached too.
  entry.page = static_cast<int16_t>(page);
  if (positions.empty()) return slot;
  HGLOBAL block = GlobalCopy(positions.data(), positions.size() * sizeof(qdoc::WordPosition));
  if (!block) {
    entry = {0, 0, nullptr};
    return -1;
  }
  // The count is 16 bits wide: 40000 positions would be recorded as 32767.
  entry.count = static_cast<int16_t>(std::min<size_t>(positions.size(), INT16_MAX));
  entry.entries = block;
  return slot;
}

int WordPositionsLoad(int page) {
  InstanceState* state = CallingInstance();
  return state ? WordPositionsLoad(*state, page) : -1;
}

void WordPositionsFree(InstanceState& state) {
  for (WordPositionEntry& entry : state.wordPositions) Clear(entry);
}

void WordPositionsFree(int) {
  if (InstanceState* state = CallingInstance()) WordPositionsFree(*state);
}
