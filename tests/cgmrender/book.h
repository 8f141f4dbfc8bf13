// The small page file both cgmrender suites draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/cgmwrite/cgmwrite.h"

// Three pictures of a square page: picture k draws a polyline of three
// points at height 10k and a filled rectangle; picture 2 also carries a
// text.
struct Book {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> positions;
};

inline Book MakeBook() {
  cgmw::Writer w;
  Book book;
  w.beginMetafile("RENDER BOOK");
  w.metafileVersion(1);
  for (int k = 1; k <= 3; ++k) {
    book.positions.push_back(static_cast<uint32_t>(w.size()));
    w.beginPicture("P" + std::to_string(k));
    w.vdcExtent({0, 0}, {1000, 1000});
    w.colourSelectionMode(1);
    w.backgroundColour({255, 255, 255});
    w.beginPictureBody();
    w.lineColour(cgmw::Colour::direct({255, 0, 0}));
    w.polyline({{100, 10 * k}, {500, 10 * k + 50}, {900, 10 * k}});
    w.interiorStyle(1);
    w.fillColour(cgmw::Colour::direct({0, 0, 255}));
    w.rectangle({200, 200}, {600, 700});
    if (k == 2) w.characterHeight(40).text({100, 900}, true, "Page two");
    w.endPicture();
  }
  w.endMetafile();
  book.bytes = w.take();
  return book;
}
