/*
 * Gives the tests a memory device context whose pixels can be read straight from a DIB section,
 * and short ways to fill a picture and play it there. A test builds records, ends the picture,
 * plays it into a Canvas and then asks for single pixels.
 */
#include "tests/pagepict/canvas.h"

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<uint32_t*>(bits);
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
  PatBlt(dc_, 0, 0, width, height, WHITENESS);
}

Canvas::~Canvas() {
  // The bitmap must be out of the context before it can be deleted.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

COLORREF Canvas::at(int x, int y) const {
  // GDI may still hold drawing calls in its batch, and the bits are read directly.
  GdiFlush();
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  const uint32_t v =
      bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  // The DIB keeps red in bits 16 to 23, a COLORREF in the low byte.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void SetWhitePage(PpBuilder& builder, int width, int height) {
  builder.SetPictureRect({0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)});
  builder.SetColours({0, 255, 255, 255}, {0, 0, 0});
}

int AppendPoints(PpBuilder& builder, uint8_t opcode, uint8_t slot, std::span<const PpPoint> points) {
  return builder.Append(opcode, slot, PpBounds(points), PpEncodePoints(points));
}

int PlayInto(const Canvas& canvas, HGLOBAL picture, Bundles& bundles, RECT clip) {
  return PpPlay({canvas.dc(), kPpScreen, -1, &bundles}, picture, clip, PpDefaultPlayerTable());
}
