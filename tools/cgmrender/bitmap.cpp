/*
 * Makes a DIB section, selects it into a memory device context and paints it white. The dc_ member
 * is set last, so ok() holds only when every step succeeded, and the destructor undoes just the
 * steps that were reached.
 */
#include "tools/cgmrender/bitmap.h"

Bitmap::Bitmap(int width, int height) : width_(width), height_(height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      int64_t{width} * height > kMaxPixels) {
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!bitmap_ || !bits_) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  old_ = SelectObject(dc, bitmap_);
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  dc_ = dc;
}

Bitmap::~Bitmap() {
  if (dc_) {
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

std::span<const uint8_t> Bitmap::Pixels() const {
  if (!ok()) return {};
  GdiFlush();
  return {static_cast<const uint8_t*>(bits_),
          static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4};
}
