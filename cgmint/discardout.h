// A drawing output that keeps nothing but the number of bytes it was
// given: the decoder and the element handlers run alone, for the benchmark
// of the decoder and the fuzzer. Every lookup succeeds and every text
// character is 8 units wide. The picture limits apply as on the screen.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "cgmint/drawout.h"

namespace cgm {

class DiscardOutput : public DrawOutput {
 public:
  int findLinePen(const PpPenDef&) override { return 1; }
  int findEdgePen(PpPenDef&, bool) override { return 2; }
  int findBrush(int16_t, int16_t, ColourValue) override { return 1; }
  int findMarker(const PpMarkerDef&) override { return 1; }
  bool addRecord(uint8_t, uint8_t, const DevRect&, std::span<const uint8_t> payload) override {
    bytes += payload.size() + 10;
    return true;
  }
  bool addPolygonBlock(uint8_t, uint8_t, const DevRect&, std::span<const uint8_t> block) override {
    bytes += block.size();
    return true;
  }
  bool addCellBitmap(const DevRect&, const MonoBitmap&) override { return true; }
  bool addColourBitmap(const DevRect&, const ColourBitmap&) override { return true; }
  bool printing() const override { return printer; }
  void noteLineWidth(int16_t) override {}
  void fontChanged(CgmState&) override {}
  int textState(CgmState&) override { return 1; }
  bool measureText(CgmState&, std::span<uint8_t> chars, TextPiece& piece) override {
    piece.width = static_cast<int32_t>(8 * chars.size());
    piece.ascent = 8;
    piece.descent = 2;
    return true;
  }
  bool addText(uint8_t, uint8_t, std::span<const uint8_t> payload, uint32_t&) override {
    bytes += payload.size() + 12;
    return true;
  }
  void placeText(uint8_t, const TextPiece&, std::optional<TextRotation>) override {}
  TileDecoder* tileDecoder() override { return &decoder_; }

  std::size_t bytes = 0;
  bool printer = false;  // draw as for paper (cell arrays keep their cells)

 private:
  // Stands for the system's image decoders: "decodes" any data of two bytes
  // or more into a grey image whose size its last two bytes give, so that
  // the placement of decoded tiles of every size is exercised.
  class StubDecoder : public TileDecoder {
   public:
    bool decode(std::span<const uint8_t> file, int64_t maxPixels, ColourBitmap& out) override {
      if (file.size() < 2) return false;
      out.width = 1 + file[file.size() - 1] % 64;
      out.height = 1 + file[file.size() - 2] % 64;
      if (int64_t{out.width} * out.height > maxPixels) return false;
      out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0x808080u);
      return true;
    }
  };
  StubDecoder decoder_;
};

}  // namespace cgm
