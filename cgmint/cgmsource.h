// Where the decoder reads a metafile from: the Win32 layer plugs a file
// handle, tests and the fuzzer a memory buffer.
#pragma once

#include <cstdint>
#include <span>

namespace cgm {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Moves to an absolute position; false when the position cannot be reached.
  virtual bool seek(uint32_t pos) = 0;
  // Reads up to n bytes at the current position; returns the count read
  // (fewer at the end of the data, 0 on failure).
  virtual uint32_t read(uint8_t* dst, uint32_t n) = 0;
};

// A source over bytes the caller keeps alive; counts its reads so that tests
// can see when the decoder refills its window.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool seek(uint32_t pos) override;
  uint32_t read(uint8_t* dst, uint32_t n) override;
  int reads() const { return reads_; }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
  int reads_ = 0;
};

}  // namespace cgm
