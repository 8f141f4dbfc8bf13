/*
 * Splits a byte count into whole buffers plus a rest and moves them in turn through the caller's
 * callbacks, ending at the first read or write that fails.
 */
#include "install/copychunks.h"

#include <vector>

namespace inst {
namespace {

// Reads exactly `n` bytes, taking as many reads as the source needs.
bool ReadFull(const ChunkIo& io, char* buffer, uint32_t n) {
  uint32_t done = 0;
  while (done < n) {
    const int64_t got = io.read(buffer + done, n - done);
    // Without the zero check, a source that ends early would loop forever.
    if (got <= 0 || static_cast<uint64_t>(got) > n - done) return false;
    done += static_cast<uint32_t>(got);
  }
  return true;
}

}  // namespace

ChunkPlan PlanChunks(uint64_t size) {
  return {size / kCopyBuffer, static_cast<uint32_t>(size % kCopyBuffer)};
}

CopyResult CopyChunks(uint64_t size, const ChunkIo& io) {
  const ChunkPlan plan = PlanChunks(size);
  std::vector<char> buffer(kCopyBuffer);
  io.setRange(plan.chunks);
  io.setPosition(0);
  // The extra pass takes the rest: 40,000 bytes run as 16,384, 16,384 and 7,232, while 32,768
  // bytes leave 0 and break.
  for (uint64_t i = 0; i <= plan.chunks; ++i) {
    const uint32_t n = i < plan.chunks ? kCopyBuffer : plan.rest;
    if (n == 0) break;
    if (!ReadFull(io, buffer.data(), n)) return CopyResult::kReadFailed;
    if (!io.write(buffer.data(), n)) return CopyResult::kWriteFailed;
    if (i < plan.chunks) io.setPosition(i);
  }
  return CopyResult::kOk;
}

}  // namespace inst
