/*
 * Checks that a stretch lies inside the file before sizing the buffer and reading it.
 */
#include "src/filebytes.h"

ReadFault ReadPlace(FileBytes& file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out) {
  const uint64_t size = file.size();
  // Subtracting avoids the wrap-around that offset + length could have.
  if (offset > size || length > size - offset) return ReadFault::kOutside;
  out.assign(static_cast<size_t>(length), 0);
  return file.read(offset, out) ? ReadFault::kNone : ReadFault::kShort;
}
