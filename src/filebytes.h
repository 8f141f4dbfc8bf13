// Random access to the bytes of a library file for the portable readers.
// The viewer hands them its open file handles; tests and fuzz targets hand
// them bytes in memory, so both run exactly the same reading code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

class FileBytes {
public:
  virtual ~FileBytes() = default;
  // The file's size in bytes.
  virtual uint64_t size() = 0;
  // Reads exactly `out.size()` bytes at `offset`; false on any shortfall.
  virtual bool read(uint64_t offset, std::span<uint8_t> out) = 0;
};

// A file held in memory that the caller keeps alive.
class MemoryFile final : public FileBytes {
public:
  explicit MemoryFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() override { return bytes_.size(); }
  bool read(uint64_t offset, std::span<uint8_t> out) override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

private:
  std::span<const uint8_t> bytes_;
};

// Why a table could not be read: it does not lie inside the file (or what
// it names does not lie inside the table), or the file gave fewer bytes
// than it has.
enum class ReadFault { kNone, kOutside, kShort };

// Reads `length` bytes at `offset` into `out`, once the place is known to
// lie inside the file: a damaged count or offset never sizes an allocation
// beyond the file's own size.
ReadFault ReadPlace(FileBytes& file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out);
