// A white 32-bit top-down DIB section selected into a memory device context
// compatible with the screen: the device cgmrender draws pictures into.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

class Bitmap {
 public:
  // Sides beyond these are refused: the interpreter maps into 16-bit device
  // units, and the pixels must fit one PNG frame written in one call.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{64} * 1024 * 1024;

  // ok() is false when the size is out of range or GDI refused the bitmap.
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  bool ok() const { return dc_ != nullptr; }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels (blue, green, red, unused), row by row from the top; GDI's
  // pending drawing is flushed first.
  std::span<const uint8_t> Pixels() const;

 private:
  int width_, height_;
  void* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HDC dc_ = nullptr;
};
