// Playing text records: the text state's font and colour, the advance of
// every character spread so that the text fills its rectangle exactly,
// grey bars for text too small to read on the screen, and the highlights a
// text hook asks for.
#include "cgmint/cgmtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Text this low or lower is a grey bar on the screen.
constexpr int kBarHeight = 5;
constexpr int kFrameOnly = 3;
constexpr int kHookDrop = 3;

struct TextRecord {
  RECT rect;
  bool rotated;
  int16_t angle;
  POINT origin;
  int width;
  int height;
  POINT corners[4];
  const char* chars;
  int count;
};

TextRecord Decode(std::span<const uint8_t> record) {
  TextRecord t{};
  const PpRect r = PpGetRect(record, 2);
  t.rect = {r.left, r.top, r.right, r.bottom};
  t.rotated = record[0] == kPpRotatedText;
  std::size_t from = kPpTextCharsOffset;
  t.width = r.right - r.left;
  t.height = r.bottom - r.top;
  t.origin = {r.left, r.top};
  if (t.rotated) {
    from = kPpRotatedTextCharsOffset;
    t.angle = PpGetI16(record, kPpRotatedAngleOffset);
    t.origin = {PpGetI16(record, kPpRotatedOriginOffset), PpGetI16(record, kPpRotatedOriginOffset + 2)};
    t.width = PpGetI16(record, kPpRotatedWidthOffset);
    t.height = PpGetI16(record, kPpRotatedHeightOffset);
    for (int i = 0; i < 4; ++i) {
      const std::size_t at = kPpRotatedCornersOffset + 4 * static_cast<std::size_t>(i);
      t.corners[i] = {PpGetI16(record, at), PpGetI16(record, at + 2)};
    }
  }
  std::size_t end = std::max(record.size(), from);
  // Odd texts carry one zero byte of padding.
  if (end > from && record[end - 1] == 0) --end;
  t.chars = reinterpret_cast<const char*>(record.data() + from);
  t.count = static_cast<int>(end - from);
  return t;
}

// Selects the font and colour of a text-state slot (slot 0: the latest text
// definition record) and reads its character widths when they changed.
bool SelectTextState(PpPlayer& p, int slot) {
  HDC dc = p.target.dc;
  HFONT font = nullptr;
  PpTextState state{};
  if (slot == 0) {
    state = PpDecodeTextState(std::span(p.textDef).first(kPpTextStateSize));
    if (p.font0Stale || !p.font0) {
      LOGFONTA log{};
      std::memcpy(&log, p.textDef.data() + kPpTextDefFontOffset - 2, sizeof log);
      log.lfFaceName[sizeof log.lfFaceName - 1] = '\0';
      HFONT made = CreateFontIndirectA(&log);
      if (!made) return false;
      SelectObject(dc, made);
      if (p.font0) DeleteObject(p.font0);
      p.font0 = made;
      p.font0Stale = false;
      p.selectedTextState = PpPlayer::kNone;
    }
    font = p.font0;
    state.colour = PpGet32(p.textDef, kPpTextDefColourOffset - 2);
  } else {
    if (!p.target.bundles || slot > p.target.bundles->textStatesInUse) return false;
    state = PpDecodeTextState(p.target.bundles->textStates[static_cast<std::size_t>(slot)]);
    if (state.fontSlot < 1 || state.fontSlot > p.target.bundles->fontsInUse) return false;
    font = p.target.bundles->fonts[static_cast<std::size_t>(state.fontSlot)].font;
  }
  if (slot == p.selectedTextState) return true;
  if (!font) return false;
  SelectObject(dc, font);
  SetTextColor(dc, state.colour);
  HDC measure = p.target.measure ? p.target.measure : dc;
  HGDIOBJ previous = measure != dc ? SelectObject(measure, font) : nullptr;
  if (!GetCharWidth32A(measure, 0, 255, p.charWidths.data())) p.charWidths.fill(0);
  if (previous) SelectObject(measure, previous);
  p.selectedTextState = slot;
  return true;
}

// The advance of every character, spreading the difference between the
// target width and the natural width evenly over the gaps between them.
std::vector<int> Advances(const PpPlayer& p, const TextRecord& t) {
  std::vector<int> advances(static_cast<std::size_t>(t.count));
  int64_t natural = 0;
  for (int i = 0; i < t.count; ++i) {
    advances[static_cast<std::size_t>(i)] = p.charWidths[static_cast<uint8_t>(t.chars[i])];
    natural += advances[static_cast<std::size_t>(i)];
  }
  if (t.count < 2) return advances;
  const int64_t gaps = t.count - 1;
  const int64_t extra = static_cast<int64_t>(t.width) - natural;
  for (int64_t i = 0; i < gaps; ++i)
    advances[static_cast<std::size_t>(i)] += static_cast<int>(extra * (i + 1) / gaps - extra * i / gaps);
  return advances;
}

// Inverts one highlighted stretch of a text line.
void InvertStretch(HDC dc, const TextRecord& t, const RECT& line, const PpHighlight& h) {
  if (!t.rotated) {
    const RECT r = {std::max(h.start, static_cast<int>(line.left)), line.top,
                    std::min(h.end, static_cast<int>(line.right)), line.bottom};
    if (r.left < r.right) InvertRect(dc, &r);
    return;
  }
  // Along the turned base line: the corners give its direction.
  const double length = std::max(1, t.width);
  const auto along = [&](POINT from, POINT to, int offset) {
    const double f = (offset - line.left) / length;
    return POINT{from.x + static_cast<LONG>((to.x - from.x) * f), from.y + static_cast<LONG>((to.y - from.y) * f)};
  };
  const POINT polygon[4] = {along(t.corners[0], t.corners[1], h.start), along(t.corners[0], t.corners[1], h.end),
                            along(t.corners[3], t.corners[2], h.end), along(t.corners[3], t.corners[2], h.start)};
  const int rop = SetROP2(dc, R2_NOT);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Polygon(dc, polygon, 4);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  SetROP2(dc, rop);
}

void CallHook(PpPlayer& p, const TextRecord& t, const std::vector<int>& advances) {
  const RECT line = {t.rotated ? t.origin.x : t.rect.left, t.rect.top, (t.rotated ? t.origin.x : t.rect.left) + t.width,
                     t.rect.bottom + kHookDrop};
  PpHighlight highlights[kPpMaxHighlights] = {};
  int count = 0;
  p.target.textHook(p.target.dc, p.textRecord, p.pictureNumber, t.chars, t.count, &line, advances.data(),
                    highlights, &count);
  count = std::clamp(count, 0, kPpMaxHighlights);
  for (int i = 0; i < count; ++i) InvertStretch(p.target.dc, t, line, highlights[i]);
  // The hook may have drawn; the next record selects its objects again.
  p.selectedPen = p.selectedBrush = p.selectedTextState = PpPlayer::kNone;
}

int PlayText(PpPlayer& p, std::span<const uint8_t> record) {
  HDC dc = p.target.dc;
  const TextRecord t = Decode(record);
  if (t.count <= 0) return 0;
  if (t.height <= kBarHeight) {
    // Too small to read: a grey bar on the screen, nothing elsewhere.
    if (p.target.deviceKind != kPpScreen) return 0;
    const HBRUSH grey = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    if (t.rect.right - t.rect.left < kFrameOnly || t.rect.bottom - t.rect.top < kFrameOnly)
      FrameRect(dc, &t.rect, grey);
    else
      FillRect(dc, &t.rect, grey);
    return 0;
  }
  if (!SelectTextState(p, record[1])) return 0;
  const std::vector<int> advances = Advances(p, t);
  HFONT turned = nullptr;
  HGDIOBJ upright = nullptr;
  if (t.rotated) {
    LOGFONTA log{};
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof log, &log);
    // The turned font keeps the character set of the upright one, which the
    // text's codes were translated for: the OEM set would read codes 128 to
    // 255 as other characters wherever a face has it.
    log.lfEscapement = log.lfOrientation = t.angle * 10;
    if (log.lfPitchAndFamily == 0) {
      const bool modern = std::strcmp(log.lfFaceName, "Courier") == 0 || std::strcmp(log.lfFaceName, "Helv") == 0;
      log.lfPitchAndFamily = modern ? 0x30 : std::strcmp(log.lfFaceName, "Script") == 0 ? 0x40 : 0x10;
    }
    turned = CreateFontIndirectA(&log);
    if (!turned) return 0;
    upright = SelectObject(dc, turned);
  }
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutA(dc, t.origin.x, t.origin.y, 0, nullptr, t.chars, static_cast<UINT>(t.count), advances.data());
  SetBkMode(dc, OPAQUE);
  if (turned) {
    SelectObject(dc, upright);
    DeleteObject(turned);
  }
  if (p.target.deviceKind == kPpScreen && p.target.textHook) CallHook(p, t, advances);
  return 0;
}

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

// A glyph run: each glyph drawn at its origin through the run's matrix,
// which the device context takes as its world transform for the glyph (on
// top of the one it has), so that letters stretch and slant as the record
// says.
int PlayGlyphRun(PpPlayer& p, std::span<const uint8_t> record) {
  const PpGlyphRun run = PpDecodeGlyphRun(record);
  if (run.glyphs.empty() || !SelectTextState(p, record[1])) return 0;
  HDC dc = p.target.dc;
  XFORM shape{};
  shape.eM11 = static_cast<FLOAT>(run.matrix[0] / 65536.0);
  shape.eM12 = static_cast<FLOAT>(run.matrix[1] / 65536.0);
  shape.eM21 = static_cast<FLOAT>(run.matrix[2] / 65536.0);
  shape.eM22 = static_cast<FLOAT>(run.matrix[3] / 65536.0);
  // Letters without an area are not drawn; the transform would be refused.
  if (std::abs(shape.eM11 * shape.eM22 - shape.eM12 * shape.eM21) < 1e-6f) return 0;
  const int mode = SetGraphicsMode(dc, GM_ADVANCED);
  if (!mode) return 0;
  XFORM saved{};
  if (!GetWorldTransform(dc, &saved)) {
    SetGraphicsMode(dc, mode);
    return 0;
  }
  const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const double em = std::max<LONG>(metrics.tmHeight - metrics.tmInternalLeading, 1);
  HPEN pen = CreatePen(PS_SOLID, 0, GetTextColor(dc));
  HGDIOBJ oldPen = SelectObject(dc, pen ? pen : GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (const PpRunGlyph& g : run.glyphs) {
    XFORM at = shape;
    at.eDx = g.x;
    at.eDy = g.y;
    SetWorldTransform(dc, &saved);
    if (!ModifyWorldTransform(dc, &at, MWT_LEFTMULTIPLY)) continue;
    WCHAR units[2];
    UINT count = 1;
    if (g.code > 0xFFFF) {
      units[0] = static_cast<WCHAR>(0xD800 + ((g.code - 0x10000) >> 10));
      units[1] = static_cast<WCHAR>(0xDC00 + ((g.code - 0x10000) & 0x3FF));
      count = 2;
    } else {
      units[0] = static_cast<WCHAR>(g.code);
    }
    // A character the font has no glyph for is the outline of a box.
    WORD glyph = 0;
    if (count == 1 && g.code != ' ' &&
        (GetGlyphIndicesW(dc, units, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || glyph == 0xFFFF)) {
      const double(&b)[4] = kPpMissingGlyphBox;
      const POINT box[5] = {{Round(b[0] * em), Round(b[1] * em)}, {Round(b[2] * em), Round(b[1] * em)},
                            {Round(b[2] * em), Round(b[3] * em)}, {Round(b[0] * em), Round(b[3] * em)},
                            {Round(b[0] * em), Round(b[1] * em)}};
      Polyline(dc, box, 5);
      continue;
    }
    ExtTextOutW(dc, 0, 0, 0, nullptr, units, count, nullptr);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (pen) DeleteObject(pen);
  SetWorldTransform(dc, &saved);
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, align);
  SetGraphicsMode(dc, mode);
  return 0;
}

PpPlayerTable MakeTable() {
  PpPlayerTable table = PpDefaultPlayerTable();
  table[kPpText] = PlayText;
  table[kPpRotatedText] = PlayText;
  table[kPpGlyphRun] = PlayGlyphRun;
  return table;
}

}  // namespace

const PpPlayerTable& CgmPlayerTable() {
  static const PpPlayerTable table = MakeTable();
  return table;
}
