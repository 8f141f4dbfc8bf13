/*
 * Stores and fetches integers high byte first and moves text in and out of byte buffers. The
 * writer grows at its end and can patch bytes already written, which suits offsets known only
 * later. The reader takes explicit offsets and sends its accesses through check, which remembers
 * the first failure.
 */
#include "tools/mklib/bytes.h"

void ByteWriter::u16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  bytes_.push_back(static_cast<uint8_t>(v));
}

void ByteWriter::u32(uint32_t v) {
  u16(static_cast<uint16_t>(v >> 16));
  u16(static_cast<uint16_t>(v));
}

void ByteWriter::field(std::string_view s, size_t size) {
  // The field takes exactly `size` bytes: longer text is cut and shorter text is filled up with
  // zeros.
  size_t n = s.size() < size ? s.size() : size;
  bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  bytes_.insert(bytes_.end(), size - n, 0);
}

void ByteWriter::padTo(size_t offset) {
  if (bytes_.size() < offset) bytes_.resize(offset, 0);
}

void ByteWriter::patch16(size_t offset, uint16_t v) {
  // at() throws beyond the end, so a patch can replace written bytes but not extend the buffer.
  bytes_.at(offset) = static_cast<uint8_t>(v >> 8);
  bytes_.at(offset + 1) = static_cast<uint8_t>(v);
}

void ByteWriter::patch32(size_t offset, uint32_t v) {
  patch16(offset, static_cast<uint16_t>(v >> 16));
  patch16(offset + 2, static_cast<uint16_t>(v));
}

bool ByteReader::check(size_t offset, size_t n) {
  // After one failure, reads within bounds fail too, so a later good read cannot hide it.
  if (!ok_ || !has(offset, n)) ok_ = false;
  return ok_;
}

uint8_t ByteReader::u8(size_t offset) { return check(offset, 1) ? data_[offset] : 0; }

uint16_t ByteReader::u16(size_t offset) {
  if (!check(offset, 2)) return 0;
  return static_cast<uint16_t>(data_[offset] << 8 | data_[offset + 1]);
}

uint32_t ByteReader::u32(size_t offset) {
  if (!check(offset, 4)) return 0;
  return static_cast<uint32_t>(u16(offset)) << 16 | u16(offset + 2);
}

std::string ByteReader::text(size_t offset, size_t size) {
  if (!check(offset, size)) return {};
  std::string s;
  for (size_t i = 0; i < size && data_[offset + i] != 0; ++i) s += static_cast<char>(data_[offset + i]);
  return s;
}

std::string ByteReader::cstring(size_t offset) {
  if (!check(offset, 1)) return {};
  std::string s;
  for (size_t i = offset; i < data_.size(); ++i) {
    if (data_[i] == 0) return s;
    s += static_cast<char>(data_[i]);
  }
  // The data ended before a zero byte, so the characters collected so far are dropped.
  ok_ = false;
  return {};
}

std::span<const uint8_t> ByteReader::span(size_t offset, size_t n) {
  if (!check(offset, n)) return {};
  // This is a view, valid only as long as the underlying data.
  return data_.subspan(offset, n);
}

void ByteWriter::patchText(size_t offset, std::string_view s, size_t size) {
  // Shorter text leaves the rest of the field as it was, and no terminator is added.
  for (size_t i = 0; i < size && i < s.size(); ++i) bytes_.at(offset + i) = static_cast<uint8_t>(s[i]);
}
