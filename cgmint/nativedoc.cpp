/*
 * Opens a metafile from disk, finds its pictures and page size, and draws single pictures into
 * record buffers. Open has to come first: it fills the file bytes, the picture index and the
 * interpreter state that the other methods use. Build then sets the mapping for the wanted size
 * and runs the display pass, whose elements reach a NativeOutput that turns them into records.
 * Definition slots and the font table belong to the document, so they carry over from one picture
 * to the next. A latched interpreter error stops both scaling and building.
 */
#include "cgmint/nativedoc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmmap.h"
#include "cgmint/cgmscan.h"
#include "cgmint/cgmsource.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/nativecodec.h"
#include "cgmint/recordout.h"
#include "pagepict/ppfaces.h"
#include "tools/fontmetrics/widthtable.h"

// Font mappings as text in the form of an ini file, searched by FontMapping.
extern const char* const kNativeFontIni;

namespace {

// Written in lower case because it is compared with a line already put through Lower.
constexpr std::string_view kFontSection = "[zarvikfonts]";
// The size faces are asked their cap height at: thousandths of the size.
constexpr int kCapHeightSize = 1000;
// The screen's colour count: more than two.
constexpr int kManyColours = -1;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast keeps bytes from 0x80 up from reaching tolower as negative numbers, for which its
  // behaviour is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the same text, without a copy, so the text must outlive the result. Text of
// nothing but spaces becomes empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The mapping value of a FONT LIST name, as the Windows build reads it from
// WIN.INI: names compare without regard to case.
std::string FontMapping(const char* name) {
  const std::string wanted = Lower(name);
  std::string_view ini(kNativeFontIni);
  // Lines count while the wanted section is open; any other heading closes it again. The first
  // matching name wins.
  bool inSection = false;
  while (!ini.empty()) {
    const std::size_t eol = ini.find('\n');
    const std::string_view line = Trim(ini.substr(0, eol));
    // A last line without a line end takes all that is left, which ends the loop.
    ini.remove_prefix(eol == std::string_view::npos ? ini.size() : eol + 1);
    if (line.starts_with('[')) {
      inSection = Lower(line) == kFontSection;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inSection || line.starts_with(';') || equals == std::string_view::npos) continue;
    // Spaces around both halves are dropped, so "Name = value" and "name=value" give the same
    // mapping. The value keeps its case.
    if (Lower(Trim(line.substr(0, equals))) == wanted) return std::string(Trim(line.substr(equals + 1)));
  }
  return std::string(cgm::kUnmappedFont);
}

// A non-empty environment variable goes before the directory built in; one set to nothing counts
// as not set.
std::string AfmDirectory() {
  const char* given = std::getenv("BRISEL_AFM_DIR");
  return given && *given ? given : BRISEL_AFM_DIR;
}

// Gives null when the table cannot be loaded, and the caller then measures with the face instead.
// The loader's table type is not the interpreter's type of the same name, hence the copy entry by
// entry.
std::unique_ptr<cgm::WidthTable> NativeWidthTable(const char* name) {
  std::string error;
  const std::optional<WidthTable> table = LoadWidthTable(AfmDirectory(), name, error);
  if (!table) return nullptr;
  auto widths = std::make_unique<cgm::WidthTable>();
  std::copy(table->begin(), table->end(), widths->begin());
  return widths;
}

// Brings the entries into step with the metafile's font list. The table keeps a copy of the names,
// the count and the kind of file it was built from, and while these match it does nothing, so
// measured cap heights and loaded width tables survive.
void FontTableSync(NativeFontTable& table, const cgm::CgmState& st) {
  const cgm::MetafileValues& mf = st.mf;
  const bool libraryPage = cgm::isLibraryPage(st);
  if (table.count == mf.fontCount && table.libraryPage == libraryPage &&
      std::memcmp(table.names, mf.fontNames, sizeof table.names) == 0)
    return;
  const Fixed k = FontHeightFactor(kNativeSystemDescent);
  for (int i = 0; i < cgm::kFontEntries; ++i) {
    FontEntry& entry = table.entries[static_cast<std::size_t>(i)];
    // Clears the cap height, the width table and the mark that one was looked for, since they
    // belonged to the font that held this entry before.
    entry = FontEntry{};
    entry.def = FontEntryDefinition(i, mf, libraryPage, FontMapping);
    entry.k = k;
  }
  std::memcpy(table.names, mf.fontNames, sizeof table.names);
  table.count = mf.fontCount;
  table.libraryPage = libraryPage;
  // No height equals -1, so the next FontSelect cannot return early with the ascent and descent of
  // a font from the old list.
  table.currentIndex = table.currentHeight = -1;
}

// Makes the current font from the text attributes and reads its cell.
void FontSelect(NativeFontTable& table, const cgm::CgmState& st) {
  // Comes first because it may rebuild the entries and reset the current index that the lines
  // below compare with.
  FontTableSync(table, st);
  const int16_t index = FontCurrentIndex(st);
  FontEntry& entry = table.entries[static_cast<std::size_t>(index)];
  // Measured once for each entry, with 0 meaning not yet measured, and left out for library pages.
  if (!cgm::isLibraryPage(st) && entry.capHeight == 0)
    entry.capHeight = FontCapHeight(PpCapHeight(PpFindFace(NativeLogFont(entry.def, kCapHeightSize))));
  // Set even when the function returns early below: logical heights of 12.2 and 12.4 share the
  // same whole device height, but text is measured with the exact one.
  table.logicalHeight = FontLogicalHeight(entry, st);
  const auto height = static_cast<int16_t>(std::max(FixToInt(table.logicalHeight), 1));
  if (index == table.currentIndex && height == table.currentHeight) return;
  table.currentIndex = index;
  table.currentHeight = height;
  const PpFaceMetrics m = PpMetrics(PpFindFace(NativeLogFont(entry.def, height)), height);
  table.ascent = m.ascent;
  table.descent = m.descent;
}

// Measures a piece of text in the current font and then converts its characters in place. Widths
// come from the font's width table if there is one, and otherwise from the advances of the face.
void FontMeasure(NativeFontTable& table, const cgm::CgmState& st, std::span<uint8_t> chars,
                 cgm::TextPiece& piece) {
  FontSelect(table, st);
  FontEntry& entry = table.entries[static_cast<std::size_t>(table.currentIndex)];
  // Entry 0 is not looked up. The mark is set before the attempt, so a font without a table costs
  // one search and not one for every piece of text.
  if (table.currentIndex >= 1 && !entry.widthsTried) {
    entry.widthsTried = true;
    entry.raw = NativeWidthTable(entry.def.name);
  }
  if (entry.raw) {
    piece.width = FontTableWidth(entry, st, table.logicalHeight, chars);
  } else {
    PpFace* face = PpFindFace(NativeLogFont(entry.def, table.currentHeight));
    int32_t extent = 0;
    // Advances are added up at the whole device height: 6, 7 and 7 give 20, which FontExtentWidth
    // receives with the count of 3.
    for (const uint8_t c : chars) extent += PpAdvance(face, table.currentHeight, c);
    piece.width = FontExtentWidth(extent, st, chars.size());
  }
  // Has to follow the measuring, which works on the codes as they came in; the span is the
  // caller's, so the caller sees the converted characters.
  cgm::translateCharacters(entry.def.selector, chars);
  FontCell(table.ascent, table.descent, table.currentHeight, false, piece);
}

// The counterpart of FontMeasure for a run of wide character codes, giving an advance list instead
// of one sum. It shares the entry's width table and the mark for it, so whichever runs first does
// the loading.
void FontMeasureRun(NativeFontTable& table, const cgm::CgmState& st, std::u32string& codes, bool bytes,
                    std::vector<double>& advances, cgm::TextPiece& piece) {
  FontSelect(table, st);
  FontEntry& entry = table.entries[static_cast<std::size_t>(table.currentIndex)];
  if (table.currentIndex >= 1 && !entry.widthsTried) {
    entry.widthsTried = true;
    entry.raw = NativeWidthTable(entry.def.name);
  }
  // The face is looked up at the fixed size of 1000, not the current height; the logical height
  // goes to FontRunAdvances by itself.
  PpFace* face = PpFindFace(NativeLogFont(entry.def, kCapHeightSize));
  FontRunAdvances(entry, st, table.logicalHeight, codes, bytes, [face](char32_t c) { return PpAdvanceOf(face, c); },
                  advances);
  FontCell(table.ascent, table.descent, table.currentHeight, false, piece);
}

// The display pass's output into a native record buffer.
class NativeOutput : public cgm::RecordOutput {
 public:
  // Holds references and owns none of the three, so buffer, slots and fonts must outlive the
  // output. The base class writes into the same buffer.
  NativeOutput(PpBuffer& buffer, DefinitionSlots& slots, NativeFontTable& fonts)
      : RecordOutput(buffer), buffer_(buffer), slots_(slots), fonts_(fonts) {}

  int findLinePen(const PpPenDef& def) override {
    return DefLinePenSlot(slots_, def, kPpScreen, kManyColours, buffer_);
  }
  int findEdgePen(PpPenDef& edge, bool visible) override {
    return DefEdgePenSlot(slots_, edge, visible, kPpScreen, kManyColours, buffer_);
  }
  int findBrush(int16_t interiorStyle, int16_t hatchIndex, cgm::ColourValue colour) override {
    return DefBrushSlot(slots_, interiorStyle, hatchIndex, colour, buffer_);
  }
  int findMarker(const PpMarkerDef& def) override { return DefMarkerSlot(slots_, def, buffer_); }

  bool addPolygonBlock(uint8_t brushSlot, uint8_t penSlot, const cgm::DevRect& rect,
                       std::span<const uint8_t> block) override {
    // The points go into the buffer first, and the record then refers to them by the value
    // AddPointsBlock returned.
    return addReferenceRecord(kPpPolygonBlock, brushSlot, penSlot, rect, buffer_.AddPointsBlock(block));
  }
  bool addCellBitmap(const cgm::DevRect& rect, const cgm::MonoBitmap& bitmap) override {
    return addReferenceRecord(kPpCellArray, 0, 0, rect,
                              buffer_.AddBitmap({bitmap.width, bitmap.height, bitmap.bits, {}}));
  }
  // Colour cells keep their colours: 0x00BBGGRR in, 0x00RRGGBB kept.
  bool addColourBitmap(const cgm::DevRect& rect, const cgm::ColourBitmap& bitmap) override {
    // Here the bits stay empty and the colours are filled, the other way round from addCellBitmap.
    PpMonoBitmap cells{bitmap.width, bitmap.height, {}, {}};
    cells.colours.reserve(bitmap.pixels.size());
    // Swaps the outer bytes: 0x00112233 becomes 0x00332211.
    for (const uint32_t c : bitmap.pixels)
      cells.colours.push_back(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
    return addReferenceRecord(kPpCellArray, 0, 0, rect, buffer_.AddBitmap(std::move(cells)));
  }
  bool printing() const override { return false; }
  cgm::TileDecoder* tileDecoder() override { return &decoder_; }

  // Makes the font before the first element arrives, so text has one even if the picture sets no
  // text attribute.
  bool passBegin(cgm::CgmState& st) override {
    FontSelect(fonts_, st);
    return true;
  }
  void fontChanged(cgm::CgmState& st) override { FontSelect(fonts_, st); }
  int textState(cgm::CgmState& st) override {
    // An index of -1 means that no font has been made since the table was rebuilt; entry 0 stands
    // in for it.
    const int16_t index = fonts_.currentIndex < 0 ? int16_t{0} : fonts_.currentIndex;
    const int16_t height = std::max<int16_t>(fonts_.currentHeight, 1);
    const cgm::TextAttributes& text = st.cur.text;
    const PpTextState state{index, text.expansion, text.spacing, text.colour, 0};
    // The encoded state goes in at the start, then the font and the colour at their own places.
    // Both offsets are lowered by 2 because this array begins two bytes after the point they are
    // counted from.
    std::array<uint8_t, 80> definition{};
    const auto encoded = PpEncodeTextState(state);
    std::copy(encoded.begin(), encoded.end(), definition.begin());
    const auto font = PpEncodeLogFont(NativeLogFont(fonts_.entries[static_cast<std::size_t>(index)].def, height));
    std::copy(font.begin(), font.end(), definition.begin() + kPpTextDefFontOffset - 2);
    PpPut32(definition, kPpTextDefColourOffset - 2, text.colour);
    return DefTextStateSlot(slots_, index, height, state, definition, buffer_);
  }
  bool measureText(cgm::CgmState& st, std::span<uint8_t> chars, cgm::TextPiece& piece) override {
    FontMeasure(fonts_, st, chars, piece);
    return true;
  }
  bool measureRun(cgm::CgmState& st, std::u32string& codes, bool bytes, std::vector<double>& advances,
                  cgm::TextPiece& piece) override {
    FontMeasureRun(fonts_, st, codes, bytes, advances, piece);
    return true;
  }

 private:
  PpBuffer& buffer_;
  DefinitionSlots& slots_;
  NativeFontTable& fonts_;
  cgm::NativeTileDecoder decoder_;
};

// The page size in device units from the scanned size, limited to
// `limit` points on the longer side; 0 x 0 when either side comes out as 0.
void PageSize(const cgm::ScanResult& scan, const cgm::CgmState& st, int32_t limit, int& width, int& height) {
  // Set before anything can fail, so the early return leaves 0 x 0, which Open takes to mean that
  // there are no pictures to show.
  width = height = 0;
  const auto sides = cgm::pageSidesInPoints(scan, st, limit, limit);
  if (!sides) return;
  const auto toDevice = [](int32_t points) {
    // Enlarges by a tenth and converts points to pixels: at 100 dots an inch, 72 points give 110.
    // The limit keeps the result within 16 bits.
    return static_cast<int>(std::clamp(std::round(points * 1.1 * kNativeDpi / 72.0), 0.0, 32767.0));
  };
  width = toDevice((*sides)[0]);
  height = toDevice((*sides)[1]);
  // A width of 1100 becomes 850 here; Build applies the inverse before it sets the mapping.
  if (st.legacy) width = static_cast<int>(std::lround(width * 8.5 / 11.0));
}

// The picture index of the document file beside the page file (its name up
// to the first '.' of the file name, then ".doc"), if there is one.
struct DocumentIndex {
  std::vector<uint16_t> index;
  int32_t pictures = 0;
  bool legacy = false;
};

// Gives nothing when the document is missing, shorter than its header or holds no usable index;
// Open then falls back on the index from its own scan.
std::optional<DocumentIndex> ReadDocumentIndex(const std::string& pagePath) {
  const std::size_t slash = pagePath.find_last_of("/\\:");
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  // Searched from the start of the file name, so dots in directories do not count:
  // "a.b/page.x.cgm" leads to "a.b/page.doc". A name without a dot just gets the ending added.
  const std::size_t dot = pagePath.find('.', nameAt);
  const std::string docPath = pagePath.substr(0, dot) + ".doc";
  std::ifstream in(docPath, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < cgm::kDocumentHeaderSize) return std::nullopt;
  const auto place = cgm::documentIndexPlace(std::span(bytes).first(cgm::kDocumentHeaderSize), bytes.size());
  // The offset is checked before it is subtracted, so the room left for the length cannot wrap
  // around.
  if (!place || place->offset > bytes.size() || place->length > bytes.size() - place->offset) return std::nullopt;
  auto words = cgm::documentIndexWords(*place, std::span(bytes).subspan(place->offset, place->length));
  if (!words) return std::nullopt;
  return DocumentIndex{std::move(*words), place->pictures, place->legacy};
}

}  // namespace

PpLogFont NativeLogFont(const cgm::FontDefinition& def, int height) {
  const cgm::FontFace& f = def.face;
  PpLogFont log;
  // Stored negative, the Windows way of asking for the height of the characters rather than of the
  // whole cell.
  log.height = -height;
  log.weight = f.weight;
  log.italic = f.italic;
  log.underline = f.underline;
  log.charset = f.charset;
  log.quality = f.quality;
  log.pitchAndFamily = f.pitchAndFamily;
  // Stops one short of the end, so a name of full length cannot overwrite the last byte.
  std::copy_n(f.face, log.face.size() - 1, log.face.begin());
  return log;
}

// Returns false when the file cannot be opened or read. If the scan latches an error it still
// returns true, with a picture count of -1; a page without a size gives a count of 0.
bool NativeDocument::Open(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot open it (") + std::strerror(errno) + ")";
    return false;
  }
  // Read in one piece: through a character iterator a large file took
  // longer to read than to scan.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // A stream that cannot seek reports -1 and is read to its end instead. The iterators work on the
  // stream's buffer directly, so the failed seek does not stop them.
  if (size >= 0) {
    file_.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(file_.data()), static_cast<std::streamsize>(size));
    // A short read sets the end and fail bits but not the bad bit, which is the one tested below,
    // so it is set by hand.
    if (in.gcount() != size) in.setstate(std::ios::badbit);
  } else {
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
  int32_t count = 0;
  bool fromDocument = false;
  // An index from the document file goes before the scanned one, and the legacy mark comes from
  // there too. Both must be known before the state is reset and the scan begins.
  if (auto doc = ReadDocumentIndex(path)) {
    index_ = std::move(doc->index);
    count = doc->pictures;
    legacy_ = doc->legacy;
    fromDocument = true;
  }
  state_.reset(legacy_);
  cgm::MemorySource source(file_);
  cgm::ScanResult scan = cgm::scanMetafile(source, state_, fromDocument);
  const bool latched = cgm::latchedError() != 0;
  // A scan that ended inside a picture would leave the state there; it is put back between
  // pictures so that a later pass can start.
  if (state_.state != cgm::MfState::Closed && state_.state != cgm::MfState::Description)
    state_.state = cgm::MfState::PictureClosed;
  if (!fromDocument) {
    index_ = std::move(scan.index);
    count = scan.pictures;
  }
  // SetScale and Build both scale by xFactorInverse, so the factors are set before the return for
  // a latched error.
  const cgm::AspectFactors f = cgm::deviceAspectFactors(kNativeHorzRes, kNativeDpi, kNativeDpi);
  state_.map.xFactor = f.x;
  state_.map.xFactorInverse = f.xInverse;
  state_.map.yFactor = f.y;
  if (latched) {
    pictures_ = -1;
    return true;
  }
  // The size document opening asks the interpreter to fit, in points.
  constexpr int32_t kPageSizeIn = 678;
  PageSize(scan, state_, kPageSizeIn, pageWidth_, pageHeight_);
  // With a count of 0, PicturePosition and Build refuse every number.
  pictures_ = pageWidth_ == 0 || pageHeight_ == 0 ? 0 : count;
  // A metafile without a name of its own gets its path, cut to fit the field.
  if (!state_.mf.name[0]) std::snprintf(state_.mf.name, sizeof state_.mf.name, "%s", path.c_str());
  return true;
}

// Pictures are numbered from 1, and 0 stands for no position. A count of -1 makes every number
// fail.
uint32_t NativeDocument::PicturePosition(int number) const {
  if (number < 1 || number > pictures_) return 0;
  return cgm::picturePosition(index_, number).value_or(0);
}

// A picture reaches to the start of the next one, and the last to the end of the file: with
// pictures at 100 and 450 in a file of 1000 bytes, the lengths are 350 and 550. Positions out of
// order give 0 rather than a wrapped difference.
uint32_t NativeDocument::PictureLength(int number) const {
  const uint32_t at = PicturePosition(number);
  const uint32_t next = number < pictures_ ? PicturePosition(number + 1) : static_cast<uint32_t>(file_.size());
  return next > at ? next - at : 0;
}

// Sets the mapping for a new reference size. Whenever it returns false, the mapping is what it was
// before the call.
bool NativeDocument::SetScale(int width, int height) {
  if (cgm::latchedError() != 0) return false;
  cgm::Mapping& map = state_.map;
  // The factor is 16.16 fixed point and 0x8000 rounds to nearest: a width of 1000 with a factor of
  // 0x18000, or 1.5, gives 1500. The base is the larger of this and the height.
  const int64_t scaled = (static_cast<int64_t>(width) * map.xFactorInverse + 0x8000) >> 16;
  const int64_t base = std::max<int64_t>(scaled, height);
  if (width < 0 || height < 0 || base <= 0 || base > INT16_MAX || width > INT16_MAX || height > INT16_MAX)
    return false;
  // recomputeMapping works on the state itself, so the old values are kept to be put back if it
  // fails.
  const cgm::Mapping saved = map;
  map.base = static_cast<int16_t>(base);
  map.refWidth = static_cast<int16_t>(width);
  map.refHeight = static_cast<int16_t>(height);
  map.zoom = kFixedOne;
  if (cgm::recomputeMapping(state_)) return true;
  map = saved;
  return false;
}

// Draws one picture at the given size and hands its buffer to the caller, or gives null when the
// number is out of range, an error is latched or the pass does not finish.
std::unique_ptr<PpBuffer> NativeDocument::Build(int number, int width, int height) {
  if (cgm::latchedError() != 0 || number < 1 || number > pictures_) return nullptr;
  // A legacy document's pages are drawn 8.5 inches wide on an 11-inch base.
  if (legacy_) width = static_cast<int>(std::lround(width * 11.0 / 8.5));
  cgm::Mapping& map = state_.map;
  const int64_t scaled = (static_cast<int64_t>(width) * map.xFactorInverse + 0x8000) >> 16;
  // Where SetScale refuses a size out of range, this brings it into range, with a base of at least
  // 1. The zoom is left as it is.
  map.base = static_cast<int16_t>(std::clamp<int64_t>(std::max<int64_t>(scaled, height), 1, INT16_MAX));
  map.refWidth = static_cast<int16_t>(std::clamp(width, 0, INT16_MAX));
  map.refHeight = static_cast<int16_t>(std::clamp(height, 0, INT16_MAX));
  const std::optional<uint32_t> position = cgm::picturePosition(index_, number);
  // The count may come from the document file, so a number within it can still lack a usable entry
  // in the index.
  if (!position) return nullptr;
  // An earlier pass or the scan may have run to the end of the metafile; the state is opened again
  // for another picture.
  if (state_.state == cgm::MfState::Closed) state_.state = cgm::MfState::PictureClosed;
  state_.deviceColours = static_cast<int16_t>(kManyColours);

  auto picture = std::make_unique<PpBuffer>(static_cast<int16_t>(number), 0);
  // A library's page pictures keep the blocks they always had; a picture of
  // another producer's metafile may fill its blocks up to its cost limits.
  if (!cgm::isLibraryPage(state_)) picture->AllowLargeBlocks();
  NativeOutput out(*picture, slots_, fonts_);
  cgm::MemorySource source(file_);
  const cgm::PassConfig cfg{*position, cgm::kDisplayBuffer, false, cgm::PassKind::Display};
  // Both tests are needed: the pass must return without an error, and the output must have seen
  // the end of the picture.
  const bool shown = cgm::runPass(source, cfg, state_, out, cgm::displayTables()) == 0 && out.ended();
  if (shown) return picture;
  // A picture that could not be finished is abandoned; the next one starts
  // between pictures again.
  if (state_.state != cgm::MfState::Description && state_.state != cgm::MfState::PictureClosed &&
      state_.state != cgm::MfState::Closed)
    state_.state = cgm::MfState::PictureClosed;
  return nullptr;
}
