// A bounded reader of big-endian file data. Every read checks the bounds;
// the first failure makes the reader sticky-bad, so a field-by-field parse
// checks `ok()` once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class BeReader {
public:
  explicit BeReader(std::span<const uint8_t> data) : data_(data) {}

  bool ok() const { return ok_; }
  size_t position() const { return pos_; }
  size_t size() const { return data_.size(); }

  void seek(size_t position) {
    if (!ok_ || position > data_.size()) {
      ok_ = false;
      return;
    }
    pos_ = position;
  }
  void skip(size_t n) {
    if (take(n)) pos_ += n;
  }
  uint8_t u8() { return take(1) ? data_[pos_++] : 0; }
  uint16_t u16() {
    if (!take(2)) return 0;
    uint16_t v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t high = u16();
    return high << 16 | u16();
  }
  // A text field of `n` bytes, ended by its first zero byte or by the field.
  std::string text(size_t n) {
    if (!take(n)) return {};
    const uint8_t* p = data_.data() + pos_;
    size_t length = 0;
    while (length < n && p[length] != 0) ++length;
    pos_ += n;
    return std::string(reinterpret_cast<const char*>(p), length);
  }

private:
  bool take(size_t n) {
    if (!ok_ || n > data_.size() - pos_) ok_ = false;
    return ok_;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};
