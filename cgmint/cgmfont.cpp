#include "cgmint/cgmfont.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "cgmint/cgmctx.h"
#include "pagepict/pplogfont.h"
#include "pagepict/ppstore.h"

// Text definition records carry the logical font, which native code reads
// field by field.
static_assert(sizeof(LOGFONTA) == kPpLogFontSize && offsetof(LOGFONTA, lfFaceName) == 28 &&
              offsetof(LOGFONTA, lfCharSet) == 23);

namespace {

constexpr const char* kFontSection = "ZarvikFonts";
constexpr const char* kWidthResourceType = "FNTW";

// The width table resource of `name` from the running program: 256
// little-endian 16.16 widths. Null when the program has none for it.
std::unique_ptr<cgm::WidthTable> LoadWidthTable(const char* name) {
  const std::string resource = cgm::widthTableName(name);
  if (resource.empty()) return nullptr;
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, resource.c_str(), kWidthResourceType);
  if (!found || SizeofResource(module, found) < sizeof(cgm::WidthTable)) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!bytes) return nullptr;
  auto table = std::make_unique<cgm::WidthTable>();
  for (std::size_t i = 0; i < table->size(); ++i) {
    const uint8_t* p = bytes + 4 * i;
    (*table)[i] = static_cast<Fixed>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
  }
  return table;
}

// The height factor k = 1 + d/12: d is the descent of the system font on
// the screen, a fixed 2 on paper and in metafiles.
Fixed HeightFactor(const CgmContext& context, HDC measure) {
  int descent = kPrinterDescent;
  if (context.deviceKind == kPpScreen && measure) {
    HGDIOBJ previous = SelectObject(measure, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(measure, &tm)) descent = tm.tmDescent;
    SelectObject(measure, previous);
  }
  return FontHeightFactor(descent);
}

bool SameFontList(const FontTable& table, const cgm::CgmState& st) {
  return table.count == st.mf.fontCount && table.libraryPage == cgm::isLibraryPage(st) &&
         std::memcmp(table.names, st.mf.fontNames, sizeof table.names) == 0;
}

void ReadTextMetrics(FontTable& table, HDC measure) {
  table.metrics = {};
  if (!GetTextMetricsA(measure, &table.metrics)) {
    table.metrics.tmAscent = table.currentHeight * 4 / 5;
    table.metrics.tmDescent = table.currentHeight - table.metrics.tmAscent;
  }
}

LOGFONTA FaceLogFont(const cgm::FontFace& f, int height, int escapement = 0) {
  LOGFONTA log{};
  // The height is the font's size (its em), which the width tables are in
  // units of, not the height of its character cell: faces differ widely in
  // how far their cells reach above and below the em, and a cell height
  // would give each face its own glyph size for the same widths.
  log.lfHeight = -height;
  log.lfEscapement = escapement;
  log.lfOrientation = escapement;
  log.lfWeight = f.weight;
  log.lfItalic = f.italic;
  log.lfUnderline = f.underline;
  log.lfCharSet = f.charset;
  log.lfQuality = f.quality;
  log.lfPitchAndFamily = f.pitchAndFamily;
  std::memcpy(log.lfFaceName, f.face, sizeof log.lfFaceName);
  log.lfFaceName[sizeof log.lfFaceName - 1] = '\0';
  return log;
}

// Symbol faces and the face of the same design that keeps its glyphs under
// the symbol codes as plain character codes (the face the native build
// draws them in).
struct SymbolStandIn {
  const char* face;
  const char* standIn;
};
constexpr SymbolStandIn kSymbolStandIns[] = {{"Symbol", "Standard Symbols PS"}, {"Wingdings", "D050000L"}};

// The printable codes, every one of which a symbol or dingbat face has a
// glyph for.
constexpr int kProbeFirst = 0x21;
constexpr int kProbeCount = 0x7F - kProbeFirst;

// How many of the probe codes the face `face` asks for has glyphs for, as
// the system resolves it; 0 as well when it resolves to another face than
// `expected` (when given).
int GlyphsForCodes(HDC dc, const cgm::FontFace& face, const char* expected) {
  const LOGFONTA log = FaceLogFont(face, 32);
  HFONT font = CreateFontIndirectA(&log);
  if (!font) return 0;
  HGDIOBJ previous = SelectObject(dc, font);
  char codes[kProbeCount];
  for (int i = 0; i < kProbeCount; ++i) codes[i] = static_cast<char>(kProbeFirst + i);
  WORD glyphs[kProbeCount] = {};
  int found = 0;
  if (GetGlyphIndicesA(dc, codes, kProbeCount, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == kProbeCount)
    found = static_cast<int>(std::count_if(std::begin(glyphs), std::end(glyphs), [](WORD g) { return g != 0xFFFF; }));
  char resolved[LF_FACESIZE] = {};
  if (expected && (!GetTextFaceA(dc, LF_FACESIZE, resolved) || lstrcmpiA(resolved, expected) != 0)) found = 0;
  SelectObject(dc, previous);
  DeleteObject(font);
  return found;
}

// A symbol face that lacks glyphs for its own codes draws those characters
// as the missing-glyph box. Under Wine the face that answers to "Symbol"
// with the symbol character set is one whose only character map is
// Unicode, which the 8-bit codes of symbol text (read through the symbol
// code page, as U+F0xx) never reach; and Wine's own Wingdings, which the
// dingbat fonts map to, has glyphs for few of its codes. Such a face is
// replaced by its stand-in in the Windows character set, when that face is
// installed and draws every printable code; a system whose face draws them
// all keeps it.
void UseDrawableSymbolFace(cgm::FontFace& face, HDC measure) {
  if (face.charset != cgm::kCharsetSymbol || !measure) return;
  for (const SymbolStandIn& s : kSymbolStandIns) {
    if (lstrcmpiA(face.face, s.face) != 0 || GlyphsForCodes(measure, face, nullptr) == kProbeCount) continue;
    cgm::FontFace standIn = face;
    standIn.charset = cgm::kCharsetAnsi;
    lstrcpynA(standIn.face, s.standIn, sizeof standIn.face);
    if (GlyphsForCodes(measure, standIn, s.standIn) == kProbeCount) face = standIn;
    return;
  }
}

// The cap height of the entry's face, from its outline metrics at a size of
// a thousand units, so that the value is the face's own in thousandths.
Fixed ReadCapHeight(const FontEntry& entry, HDC measure) {
  constexpr int kSize = 1000;
  const LOGFONTA log = FontEntryLogFont(entry, kSize);
  HFONT font = CreateFontIndirectA(&log);
  if (!font) return FontCapHeight(0);
  HGDIOBJ previous = SelectObject(measure, font);
  OUTLINETEXTMETRICA otm{};
  otm.otmSize = sizeof otm;
  const int capHeight = GetOutlineTextMetricsA(measure, sizeof otm, &otm) ? static_cast<int>(otm.otmsCapEmHeight) : 0;
  SelectObject(measure, previous);
  DeleteObject(font);
  return FontCapHeight(capHeight);
}

}  // namespace

LOGFONTA FontEntryLogFont(const FontEntry& entry, int height, int escapement) {
  return FaceLogFont(entry.def.face, height, escapement);
}

void FontTableReset(FontTable& table) {
  if (table.current) DeleteObject(table.current);
  table.current = nullptr;
  table.currentIndex = -1;
  table.currentHeight = -1;
  table.passPrevious = nullptr;
  for (FontEntry& entry : table.entries) entry = FontEntry{};
  table.count = -1;
}

void FontTableSync(CgmContext& context, HDC measure) {
  FontTable& table = context.fonts;
  const cgm::MetafileValues& mf = context.state.mf;
  if (SameFontList(table, context.state)) return;
  HFONT current = table.current;
  table.current = nullptr;
  FontTableReset(table);
  table.current = current;  // still selected; replaced by the next selection
  const Fixed k = HeightFactor(context, measure);
  for (int i = 0; i < cgm::kFontEntries; ++i) {
    FontEntry& entry = table.entries[static_cast<std::size_t>(i)];
    entry.def = FontEntryDefinition(i, mf, cgm::isLibraryPage(context.state), [](const char* name) {
      char value[256] = {};
      GetProfileStringA(kFontSection, name, cgm::kUnmappedFont.data(), value, sizeof value);
      return std::string(value);
    });
    UseDrawableSymbolFace(entry.def.face, measure);
    entry.k = k;
  }
  std::memcpy(table.names, mf.fontNames, sizeof table.names);
  table.count = mf.fontCount;
  table.libraryPage = cgm::isLibraryPage(context.state);
}

bool FontSelectCurrent(CgmContext& context, HDC measure) {
  if (!measure) return false;
  FontTableSync(context, measure);
  FontTable& table = context.fonts;
  const int16_t index = FontCurrentIndex(context.state);
  FontEntry& entry = table.entries[static_cast<std::size_t>(index)];
  if (!cgm::isLibraryPage(context.state) && entry.capHeight == 0) entry.capHeight = ReadCapHeight(entry, measure);
  table.logicalHeight = FontLogicalHeight(entry, context.state);
  const auto height = static_cast<int16_t>(std::max(FixToInt(table.logicalHeight), 1));
  if (table.current && index == table.currentIndex && height == table.currentHeight) {
    SelectObject(measure, table.current);
    return true;
  }
  const LOGFONTA log = FontEntryLogFont(entry, height);
  HFONT made = CreateFontIndirectA(&log);
  if (!made) return false;
  SelectObject(measure, made);
  if (table.current) DeleteObject(table.current);
  table.current = made;
  table.currentIndex = index;
  table.currentHeight = height;
  ReadTextMetrics(table, measure);
  return true;
}

// The entry of the current font, selected into `measure`, with its width
// table looked for once; null when the font cannot be selected.
FontEntry* SelectedEntry(CgmContext& context, HDC measure) {
  if (!FontSelectCurrent(context, measure)) return nullptr;
  FontTable& table = context.fonts;
  FontEntry& entry = table.entries[static_cast<std::size_t>(table.currentIndex)];
  if (table.currentIndex >= 1 && !entry.widthsTried) {
    entry.widthsTried = true;
    entry.raw = LoadWidthTable(entry.def.name);
  }
  return &entry;
}

bool FontMeasure(CgmContext& context, HDC measure, std::span<uint8_t> chars, cgm::TextPiece& piece) {
  FontEntry* selected = SelectedEntry(context, measure);
  if (!selected) return false;
  FontTable& table = context.fonts;
  FontEntry& entry = *selected;
  if (entry.raw) {
    piece.width = FontTableWidth(entry, context.state, table.logicalHeight, chars);
  } else {
    SIZE extent{};
    GetTextExtentPoint32A(measure, reinterpret_cast<const char*>(chars.data()), static_cast<int>(chars.size()),
                          &extent);
    piece.width = FontExtentWidth(extent.cx, context.state, chars.size());
  }
  cgm::translateCharacters(entry.def.selector, chars);
  FontCell(table.metrics.tmAscent, table.metrics.tmDescent, table.currentHeight,
           context.deviceKind == kPpPrinter, piece);
  return true;
}

namespace {

// Asks the entry's face, made a thousand units high, for characters beyond
// the width table: the face is made only when one is asked for.
class FaceProbe {
 public:
  FaceProbe(const FontEntry& entry, HDC measure) : entry_(entry), measure_(measure) {}
  ~FaceProbe() {
    if (previous_) SelectObject(measure_, previous_);
    if (font_) DeleteObject(font_);
  }
  FaceProbe(const FaceProbe&) = delete;
  FaceProbe& operator=(const FaceProbe&) = delete;

  int advance(char32_t c) {
    if (!font_) {
      constexpr int kSize = 1000;
      const LOGFONTA log = FontEntryLogFont(entry_, kSize);
      font_ = CreateFontIndirectA(&log);
      if (!font_) return kNoGlyph;
      previous_ = SelectObject(measure_, font_);
    }
    // Characters beyond the 16-bit range are left to the fixed advance.
    if (c > 0xFFFF) return kNoGlyph;
    const WCHAR wide = static_cast<WCHAR>(c);
    WORD glyph = 0xFFFF;
    if (GetGlyphIndicesW(measure_, &wide, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || glyph == 0xFFFF)
      return kNoGlyph;
    INT width = 0;
    return GetCharWidth32W(measure_, wide, wide, &width) ? width : kNoGlyph;
  }

 private:
  const FontEntry& entry_;
  HDC measure_;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

bool FontMeasureRun(CgmContext& context, HDC measure, std::u32string& codes, bool bytes,
                    std::vector<double>& advances, cgm::TextPiece& piece) {
  FontEntry* selected = SelectedEntry(context, measure);
  if (!selected) return false;
  FontTable& table = context.fonts;
  FontEntry& entry = *selected;
  {
    FaceProbe probe(entry, measure);
    FontRunAdvances(entry, context.state, table.logicalHeight, codes, bytes,
                    [&probe](char32_t c) { return probe.advance(c); }, advances);
  }
  FontCell(table.metrics.tmAscent, table.metrics.tmDescent, table.currentHeight,
           context.deviceKind == kPpPrinter, piece);
  return true;
}

int GetTextStateSlot(CgmContext& context, PpBuilder* picture) {
  Bundles& bundles = context.bundles;
  const FontTable& table = context.fonts;
  const cgm::TextAttributes& text = context.state.cur.text;
  const int16_t index = table.currentIndex < 0 ? int16_t{0} : table.currentIndex;
  const int16_t height = std::max<int16_t>(table.currentHeight, 1);

  int fontSlot = 0;
  for (int slot = 1; slot <= bundles.fontsInUse && fontSlot == 0; ++slot) {
    const FontSlot& f = bundles.fonts[static_cast<std::size_t>(slot)];
    if (f.fontIndex == index && f.height == height) fontSlot = slot;
  }
  const LOGFONTA log = FontEntryLogFont(table.entries[static_cast<std::size_t>(index)], height);
  if (fontSlot == 0 && bundles.fontsInUse < kFontSlots) {
    if (HFONT made = CreateFontIndirectA(&log)) {
      fontSlot = ++bundles.fontsInUse;
      bundles.fonts[static_cast<std::size_t>(fontSlot)] = {made, index, height};
    }
  }
  const PpTextState state{index, text.expansion, text.spacing, text.colour, static_cast<int16_t>(fontSlot)};
  const auto encoded = PpEncodeTextState(state);
  if (fontSlot != 0) {
    for (int slot = 1; slot <= bundles.textStatesInUse; ++slot) {
      if (bundles.textStates[static_cast<std::size_t>(slot)] == encoded) return slot;
    }
    if (bundles.textStatesInUse < kTextStateSlots) {
      const int slot = ++bundles.textStatesInUse;
      bundles.textStates[static_cast<std::size_t>(slot)] = encoded;
      return slot;
    }
  }
  // No slot left: the record carries the whole definition.
  if (!picture) return kSlotFailed;
  std::array<uint8_t, 80> payload{};
  std::copy(encoded.begin(), encoded.end(), payload.begin());
  std::memcpy(payload.data() + kPpTextDefFontOffset - 2, &log, sizeof log);
  PpPut32(payload, kPpTextDefColourOffset - 2, text.colour);
  return picture->Append(kPpTextDef, 0, kPpEverywhere, payload) == kPpOk ? 0 : kSlotFailed;
}
