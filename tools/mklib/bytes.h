// Big-endian byte buffers: a growing writer for the library files and a
// bounded reader for reading them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteWriter {
 public:
  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void raw(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  // A text in a field of `size` bytes, zero-filled; the caller has checked
  // that it fits (with its terminator where the field needs one).
  void field(std::string_view s, size_t size);
  void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  // Pads with zeros up to `offset`; the writer must not be past it.
  void padTo(size_t offset);
  void patch16(size_t offset, uint16_t v);
  void patch32(size_t offset, uint32_t v);
  // Writes at most `size` characters of `s` over the bytes at `offset`.
  void patchText(size_t offset, std::string_view s, size_t size);

 private:
  std::vector<uint8_t> bytes_;
};

// Reads big-endian values at explicit offsets. A read outside the data sets
// the sticky failure flag and yields 0, so a record can be read field by
// field and checked once.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  bool ok() const { return ok_; }
  size_t size() const { return data_.size(); }
  bool has(size_t offset, size_t n) const { return offset <= data_.size() && n <= data_.size() - offset; }

  uint8_t u8(size_t offset);
  uint16_t u16(size_t offset);
  uint32_t u32(size_t offset);
  // The text of a field of `size` bytes up to its first zero byte.
  std::string text(size_t offset, size_t size);
  // The bytes of a zero-terminated string starting at `offset`; fails when no
  // terminator lies within the data.
  std::string cstring(size_t offset);
  std::span<const uint8_t> span(size_t offset, size_t n);

 private:
  bool check(size_t offset, size_t n);
  std::span<const uint8_t> data_;
  bool ok_ = true;
};
