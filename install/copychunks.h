// Copying one file in chunks of the copy buffer, with the gauge following
// the chunks. Portable: the installer plugs in its Win32 file handles, the
// tests memory.
#pragma once

#include <cstdint>
#include <functional>

namespace inst {

constexpr uint32_t kCopyBuffer = 16384;

// Whole chunks of the copy buffer and the rest: 40,000 bytes are 2 chunks
// and 7,232 bytes.
struct ChunkPlan {
  uint64_t chunks = 0;
  uint32_t rest = 0;
};
ChunkPlan PlanChunks(uint64_t size);

struct ChunkIo {
  // Reads up to `n` bytes into `buffer`; returns the count read, 0 at the
  // end of the file, negative on a failure.
  std::function<int64_t(char* buffer, uint32_t n)> read;
  // Writes all `n` bytes; false on a failure.
  std::function<bool(const char* buffer, uint32_t n)> write;
  // The gauge: its range once, then its position after each chunk; the
  // installer also lets waiting messages be handled there.
  std::function<void(uint64_t range)> setRange;
  std::function<void(uint64_t position)> setPosition;
};

enum class CopyResult { kOk, kReadFailed, kWriteFailed };

// Copies `size` bytes as PlanChunks gives them. A source that ends before
// `size` bytes is a read failure: the copy would otherwise be short without
// anyone knowing.
CopyResult CopyChunks(uint64_t size, const ChunkIo& io);

}  // namespace inst
