/*
 * Draws simple line figures for document pages, each picked by its kind name from one table.
 * DrawFigure reserves a fixed height in the layout, hands the drawing function the top of that
 * space and sets the caption below it. The drawing functions place shapes and text at fixed x
 * positions and at distances down from the top.
 */
#include "tools/mklib/drawings.h"

#include <cmath>
#include <vector>

namespace {

// Drawings must stay within this depth or they run into the caption; the lowest item now is the
// gear labels at 2050.
constexpr int32_t kFigureHeight = 2200;
constexpr double kPi = 3.14159265358979323846;

using Draw = void (*)(PageLayout&, int32_t top);

void Box(PageLayout& l, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t grey) {
  // The fill goes first so that the outline is added over it.
  l.shape({Shape::kFilledBox, {{x0, y0}, {x1, y1}}, 0, grey});
  l.shape({Shape::kBox, {{x0, y0}, {x1, y1}}, 0, 0});
}

void Line(PageLayout& l, std::vector<PagePoint> pts) { l.shape({Shape::kLine, std::move(pts), 0, 0}); }

PagePoint Polar(PagePoint c, double r, double angle) {
  return {c.x + static_cast<int32_t>(std::lround(r * std::cos(angle))),
          c.y + static_cast<int32_t>(std::lround(r * std::sin(angle)))};
}

// A gear with `teeth` teeth as one polygon, and its hub.
void Gear(PageLayout& l, PagePoint c, int32_t radius, int teeth) {
  std::vector<PagePoint> outline;
  // Each tooth adds four points: root, two at the tip, root. They span 0.6 of the step, and the
  // other 0.4 is the gap to the next tooth.
  for (int t = 0; t < teeth; ++t) {
    const double a = 2 * kPi * t / teeth, step = 2 * kPi / teeth;
    outline.push_back(Polar(c, radius * 0.82, a));
    outline.push_back(Polar(c, radius, a + step * 0.15));
    outline.push_back(Polar(c, radius, a + step * 0.45));
    outline.push_back(Polar(c, radius * 0.82, a + step * 0.6));
  }
  l.shape({Shape::kPolygon, outline, 0, 200});
  l.shape({Shape::kCircle, {c}, radius / 4, 255});
}

void Gears(PageLayout& l, int32_t top) {
  // The centres are 1330 apart and the radii add up to 1360, so the teeth reach 30 units into each
  // other's gaps.
  Gear(l, {2000, top - 1000}, 800, 16);
  Gear(l, {3330, top - 1000}, 560, 11);
  l.text(kSans, 80, {1700, top - 2050}, "Drive gear");
  l.text(kSans, 80, {3100, top - 2050}, "Idler gear");
}

void Flowchart(PageLayout& l, int32_t top) {
  const char* steps[] = {"Open library", "Choose document", "Read pages", "Search"};
  for (int k = 0; k < 4; ++k) {
    const int32_t x = 1000 + k * 1060;
    Box(l, x, top - 1300, x + 860, top - 700, 230);
    l.text(kSans, 70, {x + 60, top - 1040}, steps[k]);
    // Boxes are 860 wide and 1060 apart, which leaves 200 for the connector; the last box has
    // none.
    if (k < 3) Line(l, {{x + 860, top - 1000}, {x + 1060, top - 1000}, {x + 1000, top - 960}});
  }
}

void Wiring(PageLayout& l, int32_t top) {
  for (int k = 0; k < 6; ++k) {
    const int32_t y = top - 300 - k * 280;
    Line(l, {{1200, y}, {2600, y}, {2800, y - 140}, {4200, y - 140}});
    l.shape({Shape::kCircle, {{1200, y}}, 50, 0});
    l.shape({Shape::kCircle, {{4200, y - 140}}, 50, 0});
    l.text(kMono, 70, {700, y - 30}, "P" + std::to_string(k + 1));
    l.text(kMono, 70, {4320, y - 170}, "J" + std::to_string(k + 1));
  }
  // Added after the wires, the filled box lies over their slanted parts between x 2600 and 2800.
  Box(l, 2500, top - 1900, 2900, top - 150, 255);
}

void Table(PageLayout& l, int32_t top) {
  const char* cells[3][3] = {{"Item", "Part number", "Quantity"}, {"Bracket", "QD-2210-01", "2"},
                             {"Fastener", "QD-0400-12", "8"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int32_t x = 1100 + c * 1300, y = top - 300 - r * 450;
      Box(l, x, y - 450, x + 1300, y, r == 0 ? 220 : 255);
      l.text(r == 0 ? kSansBold : kRoman, 90, {x + 100, y - 280}, cells[r][c]);
    }
  }
}

// IsDrawingKind and DrawFigure both search this table, so a new row makes a kind known to both.
constexpr struct {
  std::string_view kind;
  Draw draw;
} kDrawings[] = {{"gears", Gears}, {"flowchart", Flowchart}, {"wiring", Wiring}, {"table", Table}};

}  // namespace

bool IsDrawingKind(std::string_view kind) {
  for (const auto& d : kDrawings) {
    if (d.kind == kind) return true;
  }
  return false;
}

void DrawFigure(PageLayout& layout, std::string_view kind, std::string_view caption) {
  for (const auto& d : kDrawings) {
    // An unknown kind leaves the layout untouched, without even a caption.
    if (d.kind != kind) continue;
    layout.reserve(kFigureHeight);
    // After the reserve, y() is the foot of the space, so adding the height gives its top.
    d.draw(layout, layout.y() + kFigureHeight);
    layout.line(kItalic, 90, caption, 400);
    layout.skip(120);
  }
}
