#include "src/wordpos.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "src/docfile.h"
#include "src/winutil.h"

namespace {

bool ReadAt(InstanceState& state, uint32_t offset, void* buffer, uint32_t count) {
  HFILE file = state.documentFile;
  if (file == 0 || file == HFILE_ERROR) {
    file = OpenFile(state.documentReopen.szPathName, &state.documentReopen, OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return false;
    state.documentFile = file;
  }
  return _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset) &&
         _lread(file, buffer, count) == count;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void Clear(WordPositionEntry& entry) {
  if (entry.entries) GlobalFree(entry.entries);
  entry = {0, 0, nullptr};
}

InstanceState* CallingInstance() { return InstanceStateOf(Instance().mainWindow); }

}  // namespace

int WordPositionsLoad(InstanceState& state, int page) {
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
  const uint32_t next = BigEndian32(offsets + 8);
  const qdoc::WordPositionRange range =
      qdoc::WordPositionRangeOf(BigEndian32(offsets), BigEndian32(offsets + 4), last ? nullptr : &next, table);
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
