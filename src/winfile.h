// The viewer's open files as the portable readers see them, and what those
// readers return as the movable global blocks the viewer keeps.
#pragma once

#include <windows.h>

#include <climits>
#include <cstring>

#include "src/filebytes.h"

// An open file handle; the handle stays the caller's.
class HFileBytes final : public FileBytes {
public:
  explicit HFileBytes(HFILE file) : file_(file) {}
  uint64_t size() override {
    const LONG end = _llseek(file_, 0, FILE_END);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
  }
  bool read(uint64_t offset, std::span<uint8_t> out) override {
    if (offset > LONG_MAX || out.size() > UINT_MAX) return false;
    const UINT count = static_cast<UINT>(out.size());
    return _llseek(file_, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset) &&
           (count == 0 || _lread(file_, out.data(), count) == count);
  }

private:
  HFILE file_;
};

// A new movable block holding a copy of `size` bytes; null when it cannot
// be allocated or locked. (A block of no bytes could not be locked.)
inline HGLOBAL GlobalCopy(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  if (size) std::memcpy(p, data, size);
  GlobalUnlock(block);
  return block;
}
