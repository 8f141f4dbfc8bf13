// Writes the seed metafiles of the fuzz target into the directory argv[1]:
// small metafiles that reach every handler of classes 0 to 3, partitions,
// long forms and the defaults replacement.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/cgmwrite/cgmwrite.h"

namespace {

void save(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes) {
  std::ofstream f(dir + "/" + name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

cgmw::Writer opening() {
  cgmw::Writer w;
  w.beginMetafile("SEED").metafileVersion(1).metafileDescription("fuzz seed");
  w.fontList({"Times-Roman", "Helvetica"});
  w.characterCodingAnnouncer(0);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cgm_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];

  cgmw::Writer plain = opening();
  plain.beginPicture("1").vdcExtent({0, 0}, {1000, 500}).backgroundColour({0, 0, 128});
  plain.beginPictureBody().clipRectangle({0, 0}, {10, 10}).clipIndicator(1).endPicture();
  plain.beginPicture("2").scalingMode(1, 0.5).colourSelectionMode(1).endPicture().endMetafile();
  save(dir, "plain.cgm", plain.bytes());

  cgmw::Writer precisions = opening();
  precisions.colourPrecision(16).colourIndexPrecision(16).maximumColourIndex(255);
  precisions.colourValueExtent({0, 0, 0}, {65535, 65535, 65535});
  precisions.beginPicture("1").vdcIntegerPrecision(32).vdcExtent({-100000, 0}, {100000, 70000});
  precisions.vdcRealPrecision(1, 16, 16).beginPictureBody().endPicture().endMetafile();
  save(dir, "precisions.cgm", precisions.bytes());

  cgmw::Writer inner;
  inner.vdcExtent({0, 0}, {6120, 7920}).backgroundColour({255, 255, 255}).lineWidthSpecificationMode(0);
  cgmw::Writer defaults = opening();
  defaults.metafileDefaultsReplacement(inner.bytes());
  defaults.beginPicture("1").beginPictureBody().endPicture().endMetafile();
  save(dir, "defaults.cgm", defaults.bytes());

  cgmw::Writer framing = opening();
  framing.element(7, 2, std::vector<uint8_t>(40, 1), {.partition = 7});
  framing.element(1, 2, cgmw::Params().s("long form", true), {.longForm = true});
  framing.beginPicture("1").vdcIntegerPrecision(8).vdcExtent({0, 0}, {100, 100}).endPicture().endMetafile();
  save(dir, "framing.cgm", framing.bytes());
  return 0;
}
