#include "cgmint/cgmfont.h"

#include <algorithm>
#include <cstring>

#include "cgmint/cgmctx.h"
#include "pagepict/ppstore.h"

namespace {

constexpr const char* kFontSection = "ZarvikFonts";
constexpr const char* kWidthResourceType = "FNTW";
// The descent that gives the height factor on paper and in metafiles.
constexpr int kPrinterDescent = 2;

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
  return kFixedOne + FixDiv(FixFromInt(descent), FixFromInt(12));
}

bool SameFontList(const FontTable& table, const cgm::MetafileValues& mf) {
  return table.count == mf.fontCount && std::memcmp(table.names, mf.fontNames, sizeof table.names) == 0;
}

void ReadTextMetrics(FontTable& table, HDC measure) {
  table.metrics = {};
  if (!GetTextMetricsA(measure, &table.metrics)) {
    table.metrics.tmAscent = table.currentHeight * 4 / 5;
    table.metrics.tmDescent = table.currentHeight - table.metrics.tmAscent;
  }
}

}  // namespace

LOGFONTA FontEntryLogFont(const FontEntry& entry, int height, int escapement) {
  const cgm::FontFace& f = entry.def.face;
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
  if (SameFontList(table, mf)) return;
  HFONT current = table.current;
  table.current = nullptr;
  FontTableReset(table);
  table.current = current;  // still selected; replaced by the next selection
  const Fixed k = HeightFactor(context, measure);
  for (int i = 0; i < cgm::kFontEntries; ++i) {
    FontEntry& entry = table.entries[static_cast<std::size_t>(i)];
    if (mf.fontCount <= 0) {
      entry.def = cgm::builtInFont(i);
    } else if (i >= 1 && i < mf.fontCount) {
      const char* name = mf.fontNames[i];
      char value[256] = {};
      GetProfileStringA(kFontSection, name, cgm::kUnmappedFont.data(), value, sizeof value);
      entry.def = cgm::mappedFont(name, value);
    } else {
      entry.def = cgm::unnamedFont();
    }
    entry.k = k;
  }
  std::memcpy(table.names, mf.fontNames, sizeof table.names);
  table.count = mf.fontCount;
}

bool FontSelectCurrent(CgmContext& context, HDC measure) {
  if (!measure) return false;
  FontTableSync(context, measure);
  FontTable& table = context.fonts;
  const cgm::TextAttributes& text = context.state.cur.text;
  const int16_t index = std::clamp<int16_t>(text.fontIndex, 0, cgm::kLastFontEntry);
  const FontEntry& entry = table.entries[static_cast<std::size_t>(index)];
  const Fixed h = FixFromInt(std::max<int16_t>(text.heightDevice, 1));
  // Legacy documents give the font height itself.
  table.logicalHeight = text.heightDirect || context.state.legacy ? h : FixMul(h, entry.k);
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

bool FontMeasure(CgmContext& context, HDC measure, std::span<uint8_t> chars, cgm::TextPiece& piece) {
  if (!FontSelectCurrent(context, measure)) return false;
  FontTable& table = context.fonts;
  const cgm::CgmState& st = context.state;
  const cgm::TextAttributes& text = st.cur.text;
  FontEntry& entry = table.entries[static_cast<std::size_t>(table.currentIndex)];
  if (table.currentIndex >= 1 && !entry.widthsTried) {
    entry.widthsTried = true;
    entry.raw = LoadWidthTable(entry.def.name);
    if (entry.raw) entry.scaled = std::make_unique<cgm::WidthTable>();
  }
  // Character spacing is a fraction of the character height.
  const Fixed spacing = FixMul(text.spacing, FixFromInt(text.heightDevice));
  if (entry.raw) {
    const Fixed scale = cgm::widthScale(st.map.xFactor, table.logicalHeight, text.expansion,
                                        st.legacy && st.legacyWidthCorrection);
    if (scale != entry.scaledFor) {
      cgm::scaleWidthTable(*entry.raw, scale, *entry.scaled);
      entry.scaledFor = scale;
    }
    piece.width = cgm::measureWithTable(*entry.scaled, chars, spacing);
  } else {
    SIZE extent{};
    GetTextExtentPoint32A(measure, reinterpret_cast<const char*>(chars.data()), static_cast<int>(chars.size()),
                          &extent);
    const int64_t spaced = FixMul(FixFromInt(extent.cx), text.expansion) + static_cast<int64_t>(spacing) *
                                                                                static_cast<int64_t>(chars.size());
    piece.width = FixToInt(FixSaturate(spaced));
  }
  cgm::translateCharacters(entry.def.selector, chars);

  int ascent = table.metrics.tmAscent;
  int descent = table.metrics.tmDescent;
  // On the screen a cell never grows taller than the font asked for.
  if (context.deviceKind != kPpPrinter && ascent + descent > table.currentHeight) {
    if (descent > 0)
      --descent;
    else
      --ascent;
  }
  piece.ascent = static_cast<int16_t>(std::clamp(ascent, 0, 32767));
  piece.descent = static_cast<int16_t>(std::clamp(descent, 0, 32767));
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
