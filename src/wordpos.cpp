#include "src/wordpos.h"

#include <algorithm>
#include <vector>

#include "src/bereader.h"
#include "src/docfile.h"
#include "src/winutil.h"

namespace {

// Reads from the document file, reopening it when it is closed.
bool ReadAt(InstanceState& state, uint32_t offset, void* buffer, uint32_t count) {
  if (state.documentFile == 0 || state.documentFile == HFILE_ERROR) {
    HFILE file =
        OpenFile(state.documentReopen.szPathName, &state.documentReopen, OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return false;
    state.documentFile = file;
  }
  return ReadFileAt(state.documentFile, offset, buffer, count);
}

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
    if (cache[i].page == page && page != 0) return i;
  }
  int slot = 0;
  while (slot < kWordPositionPages && cache[slot].page != 0) ++slot;
  if (slot == kWordPositionPages) slot = 0;
  WordPositionEntry& entry = cache[slot];
  Clear(entry);

  // The table holds one offset per page and one after the last.
  const uint32_t table = state.wordTableOffset;
  const uint32_t index = page > 0 ? static_cast<uint32_t>(page - 1) : 0;
  const bool last = page >= state.pageCount;
  uint8_t offsets[12] = {};
  if (page < 0 || page > 32767 || !ReadAt(state, table + 4 * index, offsets, last ? 8 : 12)) return -1;
  BeReader in(offsets);
  const uint32_t start = in.u32();
  const uint32_t end = in.u32();
  const uint32_t next = in.u32();
  const qdoc::WordPositionRange range = qdoc::WordPositionRangeOf(start, end, last ? nullptr : &next, table);
  entry.page = static_cast<int16_t>(page);
  if (range.count == 0) return slot;

  std::vector<uint8_t> bytes(range.count * qdoc::kWordPositionSize);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, range.count * sizeof(qdoc::WordPosition));
  if (!block || !ReadAt(state, table + range.start, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    if (block) GlobalFree(block);
    entry = {0, 0, nullptr};
    return -1;
  }
  const std::vector<qdoc::WordPosition> positions = qdoc::DecodeWordPositions(bytes);
  if (GlobalLockPtr<qdoc::WordPosition> lock(block); lock) {
    std::copy(positions.begin(), positions.end(), lock.get());
  }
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
