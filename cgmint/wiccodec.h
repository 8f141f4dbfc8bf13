// The Win32 decoder of tile images: Windows Imaging Component, whose
// decoders read baseline JPEG, PNG and (through its TIFF decoder) the CCITT
// data that arrives wrapped in a TIFF file.
#pragma once

#include "cgmint/tiles.h"

class WicTileDecoder : public cgm::TileDecoder {
 public:
  bool decode(std::span<const uint8_t> file, int64_t maxPixels, cgm::ColourBitmap& out) override;
};
