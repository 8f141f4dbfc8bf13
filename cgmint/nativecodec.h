// The native build's decoder of tile images, through the system's image
// libraries: libjpeg for baseline JPEG, libpng for PNG and libtiff for the
// CCITT data that arrives wrapped in a TIFF file.
#pragma once

#include "cgmint/tiles.h"

namespace cgm {

class NativeTileDecoder : public TileDecoder {
 public:
  bool decode(std::span<const uint8_t> file, int64_t maxPixels, ColourBitmap& out) override;
};

}  // namespace cgm
