// The display-pass driver: a drawing output that writes the elements'
// records into a page picture through the context's GDI object caches.
#include "cgmint/cgmdisp.h"

#include <algorithm>
#include <vector>

#include "cgmint/drawhandlers.h"
#include "cgmint/drawout.h"
#include "cgmint/recordout.h"
#include "cgmint/wiccodec.h"
#include "pagepict/pagepict.h"
#include "pagepict/ppstore.h"
#include "src/winutil.h"

static_assert(cgm::kNullPen == kNullPenSlot && cgm::kNullBrush == kNullBrushSlot &&
              cgm::kLookupFailed == kSlotFailed);

namespace {

constexpr const char* kModule = "cgmint\\cgmdisp";

class DisplayOutput : public cgm::RecordOutput {
 public:
  DisplayOutput(CgmContext& context, PpBuilder& builder)
      : RecordOutput(builder), context_(context), builder_(builder) {}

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

  bool addPolygonBlock(uint8_t brushSlot, uint8_t penSlot, const cgm::DevRect& rect,
                       std::span<const uint8_t> block) override {
    GlobalBlock points(GlobalAlloc(GMEM_MOVEABLE, block.size()));
    {
      GlobalLockPtr<uint8_t> lock(points.get());
      if (!lock) return false;
      std::copy(block.begin(), block.end(), lock.get());
    }
    if (!addReferenceRecord(kPpPolygonBlock, brushSlot, penSlot, rect, reinterpret_cast<uintptr_t>(points.get())))
      return false;
    // The page picture owns the block from here on.
    points.release();
    return true;
  }

  bool addCellBitmap(const cgm::DevRect& rect, const cgm::MonoBitmap& bitmap) override {
    HBITMAP made = CreateBitmap(bitmap.width, bitmap.height, 1, 1, bitmap.bits.data());
    if (!made) return false;
    if (addReferenceRecord(kPpCellArray, 0, 0, rect, reinterpret_cast<uintptr_t>(made))) return true;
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
  cgm::TileDecoder* tileDecoder() override { return &decoder_; }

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
  bool measureRun(cgm::CgmState&, std::u32string& codes, bool bytes, std::vector<double>& advances,
                  cgm::TextPiece& piece) override {
    return FontMeasureRun(context_, measure(), codes, bytes, advances, piece);
  }

 private:
  BundleDevice device() const { return {context_.deviceKind, context_.numColors}; }
  HDC measure() const { return context_.measure ? context_.measure : context_.dc; }

  CgmContext& context_;
  PpBuilder& builder_;
  HGDIOBJ previousFont_ = nullptr;
  WicTileDecoder decoder_;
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
