/*
 * Writes laid-out pages as one metafile in memory, in a single pass. RenderPages sends the writer
 * a metafile header, then for each page a picture with its shapes first and its text after them,
 * so that text lands on top. Along the way it gathers each picture's offset and strings, both in
 * page order. WriteShape sets the attributes a shape needs before the call that draws it.
 */
#include "tools/mklib/render.h"

#include <string>

#include "tools/cgmwrite/cgmwrite.h"

namespace {

constexpr int32_t kPageSizeEscape = -600;

cgmw::Colour Grey(uint8_t level) { return cgmw::Colour::direct({level, level, level}); }

// Text heights are the size scaled to the cap height the viewer expects:
// it sizes a font at about 1.25 times the character height.
int32_t CharacterHeight(int32_t size) { return size * 8 / 10; }

cgmw::Point At(PagePoint p) { return {p.x, p.y}; }

void WriteShape(cgmw::Writer& w, const Shape& s) {
  std::vector<cgmw::Point> pts;
  for (PagePoint p : s.points) pts.push_back(At(p));
  switch (s.kind) {
    case Shape::kLine:
      w.lineColour(Grey(s.grey));
      w.polyline(pts);
      break;
    case Shape::kBox: {
      const cgmw::Point a = pts.at(0), b = pts.at(1);
      w.lineColour(Grey(s.grey));
      // A polyline leaves the inside unfilled; the first corner is repeated to close the outline.
      w.polyline({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}});
      break;
    }
    case Shape::kFilledBox:
      w.interiorStyle(1);
      w.fillColour(Grey(s.grey));
      w.edgeVisibility(0);
      w.rectangle(pts.at(0), pts.at(1));
      break;
    case Shape::kCircle:
      w.interiorStyle(s.grey == 255 ? 4 : 1);  // 4 is EMPTY: the outline only
      w.fillColour(Grey(s.grey));
      w.edgeVisibility(1);
      w.edgeColour(Grey(0));
      w.circle(pts.at(0), s.radius);
      break;
    case Shape::kPolygon:
      w.interiorStyle(1);
      w.fillColour(Grey(s.grey));
      w.edgeVisibility(1);
      w.edgeColour(Grey(0));
      w.polygon(pts);
      break;
  }
}

}  // namespace

RenderedPages RenderPages(const std::vector<Page>& pages, std::string_view name) {
  RenderedPages out;
  cgmw::Writer w;
  w.beginMetafile(name);
  w.metafileVersion(1);
  // Fonts are numbered from 1 in this order, the same order in which TextMeasure loads its width
  // tables.
  w.fontList(std::span<const std::string>(std::vector<std::string>(std::begin(kFontNames), std::end(kFontNames))));
  for (size_t k = 0; k < pages.size(); ++k) {
    const Page& page = pages[k];
    // Taken before beginPicture writes anything, so the offset is that of the picture's first
    // byte.
    out.positions.push_back(static_cast<uint32_t>(w.size()));
    w.beginPicture("Page " + std::to_string(k + 1));
    w.colourSelectionMode(1);
    w.vdcExtent({0, 0}, {kPageWidth, kPageHeight});
    w.backgroundColour({255, 255, 255});
    w.beginPictureBody();
    w.escape(kPageSizeEscape, "0 0 612 792");
    for (const Shape& s : page.shapes) WriteShape(w, s);
    w.textColour(Grey(0));
    w.textAlignment(1, 4, 0.0, 0.0);  // left, base
    // A new picture starts from default attributes, so the tracking restarts on each page; 0 is no
    // valid font number, which makes the first line set its font.
    int font = 0;
    int32_t size = 0;
    out.texts.emplace_back();
    for (const TextLine& t : page.texts) {
      if (t.font != font) w.textFontIndex(font = t.font);
      if (t.size != size) w.characterHeight(CharacterHeight(size = t.size));
      w.text(At(t.at), true, t.text);
      out.texts.back().push_back(t.text);
    }
    w.endPicture();
  }
  w.endMetafile();
  out.file = w.take();
  return out;
}
