/*
 * Serves reads from bytes held in memory; pos_ never passes the end, so the remaining count in
 * read cannot wrap below zero.
 */
#include "cgmint/cgmsource.h"

#include <cstring>

namespace cgm {

bool MemorySource::seek(uint32_t pos) {
  if (pos > bytes_.size()) return false;
  pos_ = pos;
  return true;
}

uint32_t MemorySource::read(uint8_t* dst, uint32_t n) {
  ++reads_;
  std::size_t avail = bytes_.size() - pos_;
  std::size_t count = n < avail ? n : avail;
  if (count != 0) std::memcpy(dst, bytes_.data() + pos_, count);
  pos_ += count;
  return static_cast<uint32_t>(count);
}

}  // namespace cgm
