#include "pagepict/ppcairo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "pagepict/ppfaces.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Pictures larger than this are stretched rather than copied pixel for pixel.
constexpr int64_t kStretchArea = 30000;
// Text this low or lower is a grey bar on the screen.
constexpr int kBarHeight = 5;
constexpr int kFrameOnly = 3;
constexpr int kStripMinimum = 3;
constexpr uint32_t kLightGrey = 0xC0C0C0;
constexpr uint32_t kGrey = 0x808080;

// The 8 x 8 hatch patterns by hatch index (horizontal, vertical, forward
// and backward diagonal, cross, diagonal cross), leftmost pixel in the top
// bit, as a screen device draws them.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

// Dash patterns of the 1-pixel pen styles 1 (dash) to 4 (dash-dot-dot).
const std::vector<double> kDashes[5] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};

// Unicode of the Windows code page 1252 codes 0x80 to 0x9F.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The largest glyph matrix component times the font size that a glyph run
// is drawn with; beyond it the text would be far larger than any picture.
constexpr double kLargestGlyphScale = 100000.0;

void SetColour(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

struct Box {
  int left, top, right, bottom;
};

Box Bounds(std::span<const uint8_t> record) {
  const PpRect r = PpGetRect(record, 2);
  return {r.left, r.top, r.right, r.bottom};
}

class Player {
 public:
  Player(cairo_t* cr, const PpBuffer& picture, const DefinitionSlots& slots)
      : cr_(cr), picture_(picture), slots_(slots) {}

  void Header(std::span<const uint8_t> record, int width, int height);
  void Play(std::span<const uint8_t> record);

 private:
  // Pens and brushes. A pen or brush that a record names but the caches do
  // not hold draws nothing, as on a device context.
  bool Pen(int slot, bool edge, PpPenDef& def) const;
  bool Brush(int slot, PpBrushDef& def) const;
  // `edge` tells which slot-0 definition a user-style pen's dashes are of.
  void Stroke(const PpPenDef& pen, bool edge);
  void Fill(const PpBrushDef& brush);
  // Fills the current path with `brush` (unless it is hollow), then strokes
  // it with `pen` (unless it is the null pen).
  void FillAndStroke(int penSlot, int brushSlot, bool edge);

  void Points(std::span<const uint8_t> record, std::size_t offset, bool close);
  void Path(const std::vector<PpPoint>& points, bool close);
  // Draws `points` joined (closed when `close`), or as separate pairs when
  // `pairs`, with the pen of `slot` straight into the pixels of a bitmap
  // target when the pen is a solid 1-pixel one; false, drawing nothing,
  // otherwise.
  bool PixelLines(const std::vector<PpPoint>& points, int slot, bool edge, bool close, bool pairs);
  void BoxPath(const Box& r, bool ellipse);
  void ArcPath(const Box& r, std::span<const uint8_t> record, std::size_t at, int kind);
  void Marker(int16_t type, PpPoint at, int size);
  void Markers(std::span<const uint8_t> record);
  void CellArray(std::span<const uint8_t> record);
  void Text(std::span<const uint8_t> record);
  void GlyphRun(std::span<const uint8_t> record);
  // The font and colour of a text-state slot (0: the text definition
  // record's); false when the slot holds none.
  bool TextFont(int slot, PpLogFont& font, uint32_t& colour) const;

  cairo_t* cr_;
  const PpBuffer& picture_;
  const DefinitionSlots& slots_;
  PpPenDef lineDef_{0, 1, 0};
  PpPenDef edgeDef_{0, 1, 0};
  // The last dash record, and the patterns the user-style pen definitions
  // took from it.
  PpDashDef dashDef_;
  std::vector<double> lineDashes_;
  std::vector<double> edgeDashes_;
  PpBrushDef brushDef_{1, 0, 0};
  PpPatternDef patternDef_;
  PpMarkerDef markerDef_{3, 1, 0};
  std::array<uint8_t, 80> textDef_{};
  uint32_t background_ = 0xFFFFFF;
  uint32_t textColour_ = 0;
};

bool Player::Pen(int slot, bool edge, PpPenDef& def) const {
  if (slot == 0) {
    def = edge ? edgeDef_ : lineDef_;
    return true;
  }
  return DefPen(slots_, slot, def);
}

bool Player::Brush(int slot, PpBrushDef& def) const {
  if (slot == 0) {
    def = brushDef_;
    return true;
  }
  return DefBrush(slots_, slot, def);
}

// A 1-pixel pen with a dash style paints its gaps in the background colour,
// as a device context in opaque background mode does; wider pens are solid.
// A user-style pen is dashed by its own pattern at any width, with flat ends
// and its gaps left alone, as a geometric pen draws.
void Player::Stroke(const PpPenDef& pen, bool edge) {
  if (pen.style == kPenNull) return;
  const int width = std::max<int>(pen.width, 1);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr_, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  const std::vector<double>& own = edge ? edgeDashes_ : lineDashes_;
  if (pen.style == kPenUserStyle && !own.empty()) {
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr_, own.data(), static_cast<int>(own.size()), 0);
  }
  const bool dashed = width == 1 && pen.style >= 1 && pen.style <= 4;
  if (dashed) {
    SetColour(cr_, background_);
    cairo_stroke_preserve(cr_);
    const std::vector<double>& dashes = kDashes[pen.style];
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
  }
  SetColour(cr_, pen.colour);
  cairo_stroke_preserve(cr_);
  cairo_set_dash(cr_, nullptr, 0, 0);
}

void Player::Fill(const PpBrushDef& brush) {
  if (brush.style == kBrushHollow) return;
  if (brush.style != kBrushHatched && brush.style != kBrushPattern) {
    SetColour(cr_, brush.colour);
    cairo_fill_preserve(cr_);
    return;
  }
  // Hatches and patterns are tiles of device pixels repeated from the
  // device origin, as GDI lays its brushes.
  const bool hatched = brush.style == kBrushHatched;
  const int width = hatched ? 8 : patternDef_.width, height = hatched ? 8 : patternDef_.height;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  const auto argb = [](uint32_t c) { return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  const auto* rows = kHatches[std::clamp<int>(brush.hatch, 0, 5)];
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      if (hatched)
        row[x] = (rows[y] >> (7 - x)) & 1 ? argb(brush.colour) : argb(background_);
      else
        row[x] = argb(patternDef_.colours[static_cast<std::size_t>(y * width + x)]);
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // The tiles line up with the device's pixels, whatever the path.
  cairo_matrix_t at;
  cairo_matrix_init_translate(&at, 0.5, 0.5);
  cairo_pattern_set_matrix(pattern, &at);
  cairo_set_source(cr_, pattern);
  cairo_fill_preserve(cr_);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

void Player::FillAndStroke(int penSlot, int brushSlot, bool edge) {
  PpPenDef pen{};
  PpBrushDef brush{};
  if (!Pen(penSlot, edge, pen) || !Brush(brushSlot, brush)) {
    cairo_new_path(cr_);
    return;
  }
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  Fill(brush);
  Stroke(pen, edge);
  cairo_new_path(cr_);
}

void Player::Points(std::span<const uint8_t> record, std::size_t offset, bool close) {
  Path(PpDecodePoints(record, offset), close);
}

void Player::Path(const std::vector<PpPoint>& points, bool close) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr_, points[i].x, points[i].y);
    else
      cairo_line_to(cr_, points[i].x, points[i].y);
  }
  if (close && !points.empty()) cairo_close_path(cr_);
}

// The pixels of a 1-pixel line from `a` towards `b`, the last one left out,
// as a device context's cosmetic pen steps along it: one pixel for each unit
// of the longer axis, the other axis rounded to the nearest.
template <class Put>
void StepLine(PpPoint a, PpPoint b, Put&& put) {
  const int dx = b.x - a.x, dy = b.y - a.y;
  const int n = std::max(std::abs(dx), std::abs(dy));
  for (int k = 0; k < n; ++k) {
    // Halves round away from the start, the same way in every octant.
    const auto along = [&](int d) {
      return static_cast<int>((2 * int64_t{d} * k + (d >= 0 ? n : -n)) / (2 * n));
    };
    put(a.x + along(dx), a.y + along(dy));
  }
}

bool Player::PixelLines(const std::vector<PpPoint>& points, int slot, bool edge, bool close, bool pairs) {
  // Cairo's rasteriser without smoothing (1.16) fills the gap between
  // neighbouring steep strokes of one path: a polyline that turns back on
  // itself in every column came out as solid columns. Thin solid lines on a
  // bitmap are therefore set pixel by pixel, as a device context sets them.
  PpPenDef pen{};
  if (!Pen(slot, edge, pen) || pen.style != kPenSolid || pen.width > 1) return false;
  cairo_surface_t* target = cairo_get_target(cr_);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0.5 || m.y0 != 0.5) return false;
  // The clip rectangle's pixels (clip records name whole pixels) and the
  // bitmap's.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  const int left = std::max(0, static_cast<int>(std::ceil(x1))),
            top = std::max(0, static_cast<int>(std::ceil(y1)));
  const int right = std::min(width - 1, static_cast<int>(std::floor(x2)));
  const int bottom = std::min(height - 1, static_cast<int>(std::floor(y2)));
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const uint32_t rgb = (pen.colour & 0xFF) << 16 | (pen.colour & 0xFF00) | ((pen.colour >> 16) & 0xFF);
  const auto put = [&](int x, int y) {
    if (x >= left && x <= right && y >= top && y <= bottom)
      reinterpret_cast<uint32_t*>(data + std::ptrdiff_t{y} * stride)[x] = 0xFF000000u | rgb;
  };
  const std::size_t step = pairs ? 2 : 1;
  for (std::size_t i = 0; i + 1 < points.size(); i += step) StepLine(points[i], points[i + 1], put);
  if (close && points.size() > 1) StepLine(points.back(), points.front(), put);
  cairo_surface_mark_dirty(target);
  return true;
}

// A device context's rectangles and ellipses leave out their right and
// bottom edges: the outline runs through the pixels inside them.
void Player::BoxPath(const Box& r, bool ellipse) {
  const double w = std::max(r.right - r.left - 1, 0), h = std::max(r.bottom - r.top - 1, 0);
  if (!ellipse) {
    cairo_rectangle(cr_, r.left, r.top, w, h);
    return;
  }
  if (w <= 0 || h <= 0) {
    cairo_move_to(cr_, r.left, r.top);
    cairo_line_to(cr_, r.left + w, r.top + h);
    return;
  }
  cairo_save(cr_);
  cairo_translate(cr_, r.left + w / 2, r.top + h / 2);
  cairo_scale(cr_, w / 2, h / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

// Arcs run counter-clockwise on the screen from the radial through the
// start point to the radial through the end point. `kind`: 0 open arc, 1
// chord, 2 pie.
void Player::ArcPath(const Box& r, std::span<const uint8_t> record, std::size_t at, int kind) {
  const double w = std::max(r.right - r.left - 1, 1), h = std::max(r.bottom - r.top - 1, 1);
  const double cx = r.left + w / 2, cy = r.top + h / 2;
  const auto angle = [&](std::size_t offset) {
    return std::atan2((PpGetI16(record, offset + 2) - cy) / (h / 2), (PpGetI16(record, offset) - cx) / (w / 2));
  };
  const double start = angle(at), end = angle(at + 4);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, w / 2, h / 2);
  cairo_new_sub_path(cr_);
  if (kind == 2) cairo_move_to(cr_, 0, 0);
  cairo_arc_negative(cr_, 0, 0, 1, start, end == start ? start - 2 * kPi : end);
  if (kind != 0) cairo_close_path(cr_);
  cairo_restore(cr_);
}

void Player::Marker(int16_t type, PpPoint at, int size) {
  const int h = std::max(size / 2, 1);
  const auto line = [&](int x0, int y0, int x1, int y1) {
    cairo_move_to(cr_, at.x + x0, at.y + y0);
    cairo_line_to(cr_, at.x + x1, at.y + y1);
  };
  switch (type) {
    case 1: {  // dot
      const int r = std::max(size / 8, 1);
      BoxPath({at.x - r, at.y - r, at.x + r + 1, at.y + r + 1}, true);
      cairo_fill_preserve(cr_);
      break;
    }
    case 4:  // circle
      BoxPath({at.x - h, at.y - h, at.x + h + 1, at.y + h + 1}, true);
      break;
    case 2:  // plus
      line(-h, 0, h, 0);
      line(0, -h, 0, h);
      break;
    case 5:  // cross
      line(-h, -h, h, h);
      line(-h, h, h, -h);
      break;
    default:  // asterisk, also for types the device does not know
      line(-h, 0, h, 0);
      line(0, -h, 0, h);
      line(-h, -h, h, h);
      line(-h, h, h, -h);
      break;
  }
  cairo_set_line_width(cr_, 1);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  cairo_stroke(cr_);
}

void Player::Markers(std::span<const uint8_t> record) {
  const int slot = record[1];
  PpMarkerDef def = markerDef_;
  if (slot != 0) {
    if (slot > slots_.markersInUse) return;
    def = slots_.markers[static_cast<std::size_t>(slot)];
  }
  SetColour(cr_, def.colour);
  for (const PpPoint& at : PpDecodePoints(record, kPpPointsOffset)) Marker(def.type, at, def.size);
}

// A one-bit bitmap is copied inverted: set cells take the inverse of the
// background colour, clear cells the inverse of the text colour. A colour
// bitmap is copied as it is.
void Player::CellArray(std::span<const uint8_t> record) {
  const PpMonoBitmap* bitmap = picture_.Bitmap(PpGet64(record, kPpHandleOffset));
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return;
  const Box r = Bounds(record);
  const int width = std::max(r.right - r.left, 1), height = std::max(r.bottom - r.top, 1);
  const bool stretch = static_cast<int64_t>(width) * height > kStretchArea;
  const int shownW = stretch ? bitmap->width : std::min(width, bitmap->width);
  const int shownH = stretch ? bitmap->height : std::min(height, bitmap->height);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shownW, shownH);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  const auto inverse = [](uint32_t c) {
    const uint32_t n = ~c;
    return 0xFF000000u | (n & 0xFF) << 16 | (n & 0xFF00) | ((n >> 16) & 0xFF);
  };
  const uint32_t set = inverse(background_), clear = inverse(textColour_);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const bool colour = !bitmap->colours.empty();
  for (int y = 0; y < shownH; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < shownW; ++x) {
      if (colour) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width) + x;
        row[x] = 0xFF000000u | (at < bitmap->colours.size() ? bitmap->colours[at] : 0xFFFFFFu);
      } else {
        row[x] = bitmap->pixel(x, y) ? set : clear;
      }
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr_);
  cairo_translate(cr_, r.left - 0.5, r.top - 0.5);
  if (stretch) cairo_scale(cr_, static_cast<double>(width) / shownW, static_cast<double>(height) / shownH);
  cairo_set_source_surface(cr_, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, 0, 0, shownW, shownH);
  cairo_fill(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(image);
}

void Player::Text(std::span<const uint8_t> record) {
  const bool rotated = record[0] == kPpRotatedText;
  const Box r = Bounds(record);
  double ox = r.left, oy = r.top;
  int width = r.right - r.left, height = r.bottom - r.top;
  int16_t angle = 0;
  std::size_t from = kPpTextCharsOffset;
  if (rotated) {
    from = kPpRotatedTextCharsOffset;
    angle = PpGetI16(record, kPpRotatedAngleOffset);
    ox = PpGetI16(record, kPpRotatedOriginOffset);
    oy = PpGetI16(record, kPpRotatedOriginOffset + 2);
    width = PpGetI16(record, kPpRotatedWidthOffset);
    height = PpGetI16(record, kPpRotatedHeightOffset);
  }
  std::size_t end = std::max(record.size(), from);
  // Odd texts carry one zero byte of padding.
  if (end > from && record[end - 1] == 0) --end;
  const std::span<const uint8_t> chars = record.subspan(from, end - from);
  if (chars.empty()) return;
  if (height <= kBarHeight) {
    // Too small to read: a grey bar, as on the screen.
    SetColour(cr_, kGrey);
    if (r.right - r.left < kFrameOnly || r.bottom - r.top < kFrameOnly) {
      cairo_rectangle(cr_, r.left, r.top, std::max(r.right - r.left - 1, 0), std::max(r.bottom - r.top - 1, 0));
      cairo_set_line_width(cr_, 1);
      cairo_stroke(cr_);
    } else {
      cairo_rectangle(cr_, r.left - 0.5, r.top - 0.5, r.right - r.left, r.bottom - r.top);
      cairo_fill(cr_);
    }
    return;
  }
  PpLogFont font;
  uint32_t colour = 0;
  if (!TextFont(record[1], font, colour)) return;
  textColour_ = colour;
  PpFace* face = PpFindFace(font);
  const int em = std::max(std::abs(font.height), 1);
  const auto natural = [face, em](uint8_t c) { return PpAdvance(face, em, c); };

  // The advance of every character, spreading the difference between the
  // target width and the natural width evenly over the gaps between them.
  std::vector<cairo_glyph_t> glyphs(chars.size());
  std::vector<cairo_text_cluster_t> clusters(chars.size());
  std::string utf8;
  int64_t total = 0;
  for (const uint8_t c : chars) total += natural(c);
  const int64_t gaps = static_cast<int64_t>(chars.size()) - 1;
  const int64_t extra = width - total;
  const int ascent = PpMetrics(face, em).ascent;
  double x = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const uint8_t c = chars[i];
    glyphs[i] = {PpGlyph(face, c), x, static_cast<double>(ascent)};
    const std::size_t before = utf8.size();
    AppendUtf8(utf8, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    clusters[i] = {static_cast<int>(utf8.size() - before), 1};
    int advance = natural(c);
    if (gaps > 0 && static_cast<int64_t>(i) < gaps) {
      const auto n = static_cast<int64_t>(i);
      advance += static_cast<int>(extra * (n + 1) / gaps - extra * n / gaps);
    }
    x += advance;
  }
  cairo_save(cr_);
  cairo_translate(cr_, ox - 0.5, oy - 0.5);
  if (rotated) cairo_rotate(cr_, -angle * kPi / 180.0);
  if (cairo_font_face_t* cairoFace = PpCairoFace(face)) {
    cairo_set_font_face(cr_, cairoFace);
    cairo_set_font_size(cr_, em);
    SetColour(cr_, colour);
    cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
    if (font.underline) {
      const double thickness = std::max(1, em / 20);
      cairo_rectangle(cr_, 0, ascent + std::max(1, em / 10), x, thickness);
      cairo_fill(cr_);
    }
  }
  cairo_restore(cr_);
}

bool Player::TextFont(int slot, PpLogFont& font, uint32_t& colour) const {
  if (slot == 0) {
    font = PpDecodeLogFont(std::span(textDef_).subspan(kPpTextDefFontOffset - 2));
    colour = PpGet32(textDef_, kPpTextDefColourOffset - 2);
    return true;
  }
  if (slot > slots_.textStatesInUse) return false;
  const PpTextState state = PpDecodeTextState(slots_.textStates[static_cast<std::size_t>(slot)]);
  if (state.fontSlot < 1 || state.fontSlot > slots_.fontsInUse) return false;
  font = slots_.fonts[static_cast<std::size_t>(state.fontSlot)].font;
  colour = state.colour;
  return true;
}

// Each glyph at its origin, its outline through the run's matrix at the
// font's size.
void Player::GlyphRun(std::span<const uint8_t> record) {
  const PpGlyphRun run = PpDecodeGlyphRun(record);
  PpLogFont font;
  uint32_t colour = 0;
  if (run.glyphs.empty() || !TextFont(record[1], font, colour)) return;
  textColour_ = colour;
  PpFace* face = PpFindFace(font);
  cairo_font_face_t* cairoFace = PpCairoFace(face);
  if (!cairoFace) return;
  const double em = std::max(std::abs(font.height), 1);
  std::array<double, 4> m{};
  for (std::size_t i = 0; i < m.size(); ++i) {
    m[i] = run.matrix[i] / 65536.0 * em;
    if (std::abs(m[i]) > kLargestGlyphScale) return;
  }
  // A matrix without an area (letters of no width or no height) would put
  // the drawing context in an error state.
  if (std::abs(m[0] * m[3] - m[1] * m[2]) < 1e-6) return;
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m[0], m[1], m[2], m[3], 0, 0);
  std::vector<cairo_glyph_t> glyphs(run.glyphs.size());
  std::vector<cairo_text_cluster_t> clusters(run.glyphs.size());
  std::string utf8;
  cairo_save(cr_);
  SetColour(cr_, colour);
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    const PpRunGlyph& g = run.glyphs[i];
    glyphs[i] = {PpGlyphOf(face, g.code), g.x - 0.5, g.y - 0.5};
    if (glyphs[i].index == 0 && g.code != ' ') {
      const double(&b)[4] = kPpMissingGlyphBox;
      const double corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
      for (int k = 0; k < 4; ++k) {
        double x = corners[k][0], y = corners[k][1];
        cairo_matrix_transform_distance(&matrix, &x, &y);
        if (k == 0)
          cairo_move_to(cr_, glyphs[i].x + x, glyphs[i].y + y);
        else
          cairo_line_to(cr_, glyphs[i].x + x, glyphs[i].y + y);
      }
      cairo_close_path(cr_);
    }
    const std::size_t before = utf8.size();
    AppendUtf8(utf8, g.code);
    clusters[i] = {static_cast<int>(utf8.size() - before), 1};
  }
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
  cairo_set_font_face(cr_, cairoFace);
  cairo_set_font_matrix(cr_, &matrix);
  cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  cairo_restore(cr_);
}

void Player::Header(std::span<const uint8_t> record, int width, int height) {
  const PpHeader header = PpDecodeHeader(record);
  background_ = header.background[1] | header.background[2] << 8 | header.background[3] << 16;
  const PpRect& p = header.rect;
  // Light grey right of and below the picture, so that the reader sees
  // where the page ends.
  SetColour(cr_, kLightGrey);
  const int right = std::max(width, p.right + kStripMinimum), bottom = std::max(height, p.bottom + kStripMinimum);
  if (width > p.right) cairo_rectangle(cr_, p.right - 0.5, -0.5, right - p.right, bottom);
  if (height > p.bottom) cairo_rectangle(cr_, -0.5, p.bottom - 0.5, right, bottom - p.bottom);
  cairo_fill(cr_);
  SetColour(cr_, background_);
  cairo_rectangle(cr_, p.left - 0.5, p.top - 0.5, p.right - p.left, p.bottom - p.top);
  cairo_fill(cr_);
}

void Player::Play(std::span<const uint8_t> record) {
  const uint8_t opcode = record[0];
  const int slot = record[1];
  const Box r = Bounds(record);
  switch (opcode) {
    case kPpText:
    case kPpRotatedText:
      Text(record);
      break;
    case kPpGlyphRun:
      GlyphRun(record);
      break;
    case kPpPolyline: {
      const std::vector<PpPoint> points = PpDecodePoints(record, kPpPointsOffset);
      if (PixelLines(points, slot, false, false, false)) break;
      Path(points, false);
      FillAndStroke(slot, kNullBrushSlot, false);
      break;
    }
    case kPpSegmentLeft:
    case kPpSegmentTop:
    case kPpSegmentDiagonal:
    case kPpSegmentAntiDiagonal: {
      const bool anti = opcode == kPpSegmentAntiDiagonal;
      cairo_move_to(cr_, r.left, anti ? r.bottom : r.top);
      cairo_line_to(cr_, opcode == kPpSegmentLeft ? r.left : r.right,
                    opcode == kPpSegmentTop || anti ? r.top : r.bottom);
      FillAndStroke(slot, kNullBrushSlot, false);
      break;
    }
    case kPpDisjointPolyline: {
      const std::vector<PpPoint> points = PpDecodePoints(record, kPpPointsOffset);
      if (PixelLines(points, slot, false, false, true)) break;
      // A last point without a partner draws nothing.
      for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        cairo_move_to(cr_, points[i].x, points[i].y);
        cairo_line_to(cr_, points[i + 1].x, points[i + 1].y);
      }
      FillAndStroke(slot, kNullBrushSlot, false);
      break;
    }
    case kPpPolymarker:
      Markers(record);
      break;
    case kPpPolygonOutline: {
      const std::vector<PpPoint> points = PpDecodePoints(record, kPpPointsOffset);
      if (PixelLines(points, slot, true, true, false)) break;
      Path(points, true);
      FillAndStroke(slot, kNullBrushSlot, true);
      break;
    }
    case kPpPolygonBlock: {
      // The points block holds its size (uint16), a rectangle and the points.
      const std::vector<uint8_t>* block = picture_.PointsBlock(PpGet64(record, kPpHandleOffset));
      if (!block) break;
      const std::size_t used = std::min<std::size_t>(PpGet16(*block, 0), block->size());
      Points(std::span(*block).first(used), 10, true);
      FillAndStroke(record[kPpBlockPenOffset], slot, true);
      break;
    }
    case kPpCellArray:
      CellArray(record);
      break;
    case kPpRectangleOutline:
    case kPpCircleOutline:
    case kPpEllipseOutline:
      BoxPath(r, opcode != kPpRectangleOutline);
      FillAndStroke(slot, kNullBrushSlot, true);
      break;
    case kPpRectangleFilled:
    case kPpCircleFilled:
    case kPpEllipseFilled:
      BoxPath(r, opcode != kPpRectangleFilled);
      FillAndStroke(record[kPpFilledPenOffset], slot, true);
      break;
    case kPpArc:
      ArcPath(r, record, kPpArcPointsOffset, 0);
      FillAndStroke(slot, kNullBrushSlot, false);
      break;
    case kPpClosedArcOutline:
      ArcPath(r, record, kPpArcPointsOffset, PpGetI16(record, kPpArcCloseOffset) == kPpCloseChord ? 1 : 2);
      FillAndStroke(slot, kNullBrushSlot, true);
      break;
    case kPpClosedArcFilled:
      ArcPath(r, record, kPpFilledArcPointsOffset,
              PpGetI16(record, kPpFilledArcCloseOffset) == kPpCloseChord ? 1 : 2);
      FillAndStroke(record[kPpFilledArcPenOffset], slot, true);
      break;
    case kPpPolygonInline:
      Points(record, kPpInlinePolygonPointsOffset, true);
      FillAndStroke(record[kPpInlinePolygonPenOffset], slot, true);
      break;
    case kPpBrushDef:
      brushDef_ = PpDecodeBrushDef(record);
      break;
    case kPpClip: {
      // Each clip record replaces the one before. Coordinates name pixels,
      // whose centres lie half a unit in; the edges are included.
      cairo_reset_clip(cr_);
      const PpClipDef clip = PpDecodeClipDef(record);
      if (clip.on) {
        cairo_rectangle(cr_, clip.rect.left - 0.5, clip.rect.top - 0.5, clip.rect.right - clip.rect.left + 1.0,
                        clip.rect.bottom - clip.rect.top + 1.0);
        cairo_clip(cr_);
      }
      break;
    }
    case kPpPatternDef:
      patternDef_ = PpDecodePatternDef(record);
      // A record without a pattern leaves a hollow brush.
      brushDef_ = {patternDef_.width > 0 ? kBrushPattern : kBrushHollow, 0, 0};
      break;
    case kPpDashDef:
      dashDef_ = PpDecodeDashDef(record);
      break;
    case kPpLinePenDef:
    case kPpEdgePenDef: {
      const bool edge = record[0] == kPpEdgePenDef;
      (edge ? edgeDef_ : lineDef_) = PpDecodePenDef(record);
      std::vector<double>& dashes = edge ? edgeDashes_ : lineDashes_;
      dashes.assign(dashDef_.lengths.begin(), dashDef_.lengths.end());
      break;
    }
    case kPpMarkerDef:
      markerDef_ = PpDecodeMarkerDef(record);
      break;
    case kPpTextDef: {
      const std::size_t n = std::min(textDef_.size(), record.size() - 2);
      std::copy_n(record.begin() + 2, n, textDef_.begin());
      break;
    }
    default:
      // Marks are the viewer's own (annotations, found words); a converted
      // page has none.
      break;
  }
}

}  // namespace

int PpCairoPlay(cairo_t* cr, const PpBuffer& picture, const DefinitionSlots& slots, int width, int height) {
  Player player(cr, picture, slots);
  cairo_save(cr);
  // Shapes are drawn with whole pixels, as a device context draws them:
  // shaded edges would leave seams between polygons that share an edge.
  // Text keeps its own smoothing.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Coordinates name pixels; their centres lie half a unit in.
  cairo_translate(cr, 0.5, 0.5);
  const bool whole = PpBufferWalk(picture.bytes(), [&](int, std::span<const uint8_t> record) {
    if (record[0] == kPpHeader)
      player.Header(record, width, height);
    else
      player.Play(record);
    return false;
  });
  cairo_restore(cr);
  return whole ? 0 : -1;
}
