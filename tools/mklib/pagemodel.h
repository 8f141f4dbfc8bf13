// Pages as the typesetter lays them out, before they become pictures: text
// lines and simple shapes in page coordinates (tenths of a point, y up, a
// US letter page of 6120 by 7920).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kPageWidth = 6120;
constexpr int32_t kPageHeight = 7920;

// The fonts of every page file mklib writes, in FONT LIST order (index 1 up).
enum FontIndex : int { kRoman = 1, kBold, kItalic, kSans, kSansBold, kMono };
inline constexpr const char* kFontNames[] = {"Times-Roman", "Times-Bold", "Times-Italic",
                                             "Helvetica", "Helvetica-Bold", "Courier"};

struct PagePoint {
  int32_t x;
  int32_t y;
};

struct TextLine {
  int font = kRoman;
  int32_t size = 100;  // point size in tenths of a point
  PagePoint at{};      // left end of the baseline
  std::string text;
};

struct Shape {
  enum Kind { kLine, kBox, kFilledBox, kCircle, kPolygon } kind = kLine;
  std::vector<PagePoint> points;  // line: the vertices; box: two corners; circle: the centre
  int32_t radius = 0;
  uint8_t grey = 0;  // 0 black .. 255 white; the fill of filled shapes
};

struct Page {
  std::vector<TextLine> texts;  // in the order they are written
  std::vector<Shape> shapes;
};
