// The display-pass driver: a drawing output that writes the elements'
// records into a page picture through the context's GDI object caches.
#include "cgmint/cgmdisp.h"

#include <algorithm>
#include <vector>

#include "cgmint/drawhandlers.h"
#include "cgmint/drawout.h"
#include "pagepict/pagepict.h"
#include "pagepict/ppstore.h"
#include "src/winutil.h"

static_assert(cgm::kNullPen == kNullPenSlot && cgm::kNullBrush == kNullBrushSlot &&
              cgm::kLookupFailed == kSlotFailed);

namespace {

constexpr const char* kModule = "cgmint\\cgmdisp";

class DisplayOutput : public cgm::DrawOutput {
 public:
  DisplayOutput(CgmContext& context, PpBuilder& builder) : context_(context), builder_(builder) {}

  bool ended() const { return ended_; }

  bool pictureBegin(cgm::CgmState& st) override {
    DrawOutput::pictureBegin(st);
    pictureRectangle(st);
    return builder_.ok();
  }
  void pictureRectangle(const cgm::CgmState& st) override {
    const cgm::DevRect& r = st.map.picture;
    builder_.SetPictureRect(cgm::toRecord(r));
    background(st);
  }
  void background(const cgm::CgmState& st) override {
    const cgm::ColourEntry& bg = st.cur.background;
    const cgm::ColourEntry& fg = st.cur.colours[1];
    builder_.SetColours({bg.flag, bg.red, bg.green, bg.blue}, {fg.red, fg.green, fg.blue});
    DrawOutput::background(st);
  }
  bool pictureEnd(cgm::CgmState&) override {
    ended_ = builder_.End() > 0;
    return ended_;
  }

  int findLinePen(const PpPenDef& def) override {
    return GetLinePenSlot(context_.bundles, def, device(), &builder_);
  }
  int findEdgePen(PpPenDef& edge, bool visible) override {
    return GetEdgePenSlot(context_.bundles, edge, visible, device(), &builder_);
  }
  int findBrush(int16_t interiorStyle, int16_t hatchIndex, cgm::ColourValue colour) override {
    return GetBrushSlot(context_.bundles, interiorStyle, hatchIndex, colour, device(), &builder_);
  }
  int findMarker(const PpMarkerDef& def) override {
    return GetMarkerSlot(context_.bundles, def, device(), &builder_);
  }

  bool addRecord(uint8_t opcode, uint8_t slot, const cgm::DevRect& rect, std::span<const uint8_t> payload) override {
    if (builder_.Append(opcode, slot, cgm::toRecord(rect), payload) == kPpOk) return true;
    if (builder_.lastError() == kPpBadMem) cgm::traceError(kModule, __LINE__, cgm::BAD_MEM);
    return false;
  }

  bool addPolygonBlock(uint8_t brushSlot, uint8_t penSlot, const cgm::DevRect& rect,
                          std::span<const uint8_t> block) override {
    GlobalBlock points(GlobalAlloc(GMEM_MOVEABLE, block.size()));
    {
      GlobalLockPtr<uint8_t> lock(points.get());
      if (!lock) return false;
      std::copy(block.begin(), block.end(), lock.get());
    }
    uint8_t payload[10] = {penSlot, 0};
    PpPut64(payload, 2, reinterpret_cast<uintptr_t>(points.get()));
    if (!addRecord(kPpPolygonBlock, brushSlot, rect, payload)) return false;
    // The page picture owns the block from here on.
    points.release();
    return true;
  }

  bool addCellBitmap(const cgm::DevRect& rect, const cgm::MonoBitmap& bitmap) override {
    HBITMAP made = CreateBitmap(bitmap.width, bitmap.height, 1, 1, bitmap.bits.data());
    if (!made) return false;
    uint8_t payload[10] = {};
    PpPut64(payload, 2, reinterpret_cast<uintptr_t>(made));
    if (addRecord(kPpCellArray, 0, rect, payload)) return true;
    DeleteObject(made);
    return false;
  }

  // A colour cell array goes into the same record as a monochrome one, as a
  // 32-bit DIB section (which any memory device context can select). The
  // player copies cell bitmaps inverted, which turns a monochrome bitmap's
  // set bits black, so the colours are stored inverted too.
  bool addColourBitmap(const cgm::DevRect& rect, const cgm::ColourBitmap& bitmap) override {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap.width;
    info.bmiHeader.biHeight = -bitmap.height;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!made || !bits) {
      if (made) DeleteObject(made);
      return false;
    }
    auto* dest = static_cast<uint32_t*>(bits);
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
      const uint32_t c = bitmap.pixels[i];
      const uint32_t bgr = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
      dest[i] = ~bgr & 0xFFFFFFu;
    }
    GdiFlush();
    uint8_t payload[10] = {};
    PpPut64(payload, 2, reinterpret_cast<uintptr_t>(made));
    if (addRecord(kPpCellArray, 0, rect, payload)) return true;
    DeleteObject(made);
    return false;
  }

  bool printing() const override { return context_.deviceKind == kPpPrinter; }
  void noteLineWidth(int16_t width) override { builder_.NoteLineWidth(width); }

  // The pass works with the current font selected; the font that was
  // selected before comes back at the end.
  bool passBegin(cgm::CgmState&) override {
    HDC m = measure();
    HGDIOBJ before = GetCurrentObject(m, OBJ_FONT);
    if (!FontSelectCurrent(context_, m)) {
      cgm::traceError(kModule, __LINE__, cgm::NO_MEM);
      return false;
    }
    previousFont_ = before;
    return true;
  }
  void passEnd(cgm::CgmState&) override {
    if (previousFont_) SelectObject(measure(), previousFont_);
    previousFont_ = nullptr;
  }

  void fontChanged(cgm::CgmState&) override { FontSelectCurrent(context_, measure()); }
  int textState(cgm::CgmState&) override { return GetTextStateSlot(context_, &builder_); }
  bool measureText(cgm::CgmState&, std::span<uint8_t> chars, cgm::TextPiece& piece) override {
    return FontMeasure(context_, measure(), chars, piece);
  }
  bool addText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where) override {
    if (!addRecord(opcode, slot, {0, 0, 0, 0}, payload)) return false;
    where = builder_.LastRecord();
    return true;
  }
  void placeText(uint8_t opcode, const cgm::TextPiece& piece, std::optional<cgm::TextRotation> rotation) override {
    std::array<uint8_t, 8> rect{};
    PpPutRect(rect, 0, cgm::toRecord(piece.rect));
    builder_.Patch(piece.record, 2, rect);
    if (opcode != kPpRotatedText || !rotation) return;
    std::array<uint8_t, kPpRotatedHeaderSize> header{};
    const auto put = [&](std::size_t at, int32_t v) {
      PpPut16(header, at - kPpTextCharsOffset, static_cast<uint16_t>(std::clamp(v, -32767, 32767)));
    };
    put(kPpRotatedAngleOffset, rotation->degrees);
    put(kPpRotatedOriginOffset, piece.origin.x);
    put(kPpRotatedOriginOffset + 2, piece.origin.y);
    put(kPpRotatedWidthOffset, piece.width);
    put(kPpRotatedHeightOffset, piece.ascent + piece.descent);
    for (std::size_t i = 0; i < 4; ++i) {
      put(kPpRotatedCornersOffset + 4 * i, piece.corners[i].x);
      put(kPpRotatedCornersOffset + 4 * i + 2, piece.corners[i].y);
    }
    builder_.Patch(piece.record, kPpTextCharsOffset, header);
  }

 private:
  BundleDevice device() const { return {context_.deviceKind, context_.numColors}; }
  HDC measure() const { return context_.measure ? context_.measure : context_.dc; }

  CgmContext& context_;
  PpBuilder& builder_;
  bool ended_ = false;
  HGDIOBJ previousFont_ = nullptr;
};

bool BetweenPictures(cgm::MfState s) {
  return s == cgm::MfState::Description || s == cgm::MfState::PictureClosed;
}

}  // namespace

void CgmSelectStockObjects(HDC dc) {
  if (!dc) return;
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
}

HGLOBAL CgmDisplayPicture(CgmContext& context, cgm::ByteSource& source, uint32_t position, int16_t pictureNumber,
                          HDC dc, int deviceKind, HGLOBAL reuse, uint16_t options) {
  if (cgm::latchedError() != 0) return nullptr;
  CgmSetDevice(context, dc, deviceKind);
  cgm::CgmState& st = context.state;
  // The scan pass ends with END METAFILE; its pictures are still there to be
  // shown, each starting between pictures.
  if (st.state == cgm::MfState::Closed) st.state = cgm::MfState::PictureClosed;

  PpBuilder builder(reuse, pictureNumber, options);
  // A library's page pictures keep the blocks they always had; a picture of
  // another producer's metafile may fill its blocks up to its cost limits.
  if (!cgm::isLibraryPage(st)) builder.AllowLargeBlocks();
  HGLOBAL picture = builder.handle();
  bool shown = false;
  if (builder.ok()) {
    DisplayOutput out(context, builder);
    const cgm::PassConfig cfg{position, cgm::kDisplayBuffer, false, cgm::PassKind::Display};
    shown = cgm::runPass(source, cfg, st, out, cgm::displayTables()) == 0 && out.ended();
  }
  if (shown) return picture;

  // A picture that could not be finished is abandoned; the next one starts
  // between pictures again.
  if (!BetweenPictures(st.state) && st.state != cgm::MfState::Closed) st.state = cgm::MfState::PictureClosed;
  if (picture) {
    PpFreePicture(picture, deviceKind);
  } else if (reuse) {
    // The builder could not even reallocate it; it still goes.
    GlobalFree(reuse);
  }
  CgmSelectStockObjects(dc);
  return nullptr;
}
