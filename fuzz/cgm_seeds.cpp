// Writes the seed metafiles of the fuzz target into the directory argv[1]:
// small metafiles that reach every handler of classes 0 to 3, partitions,
// long forms and the defaults replacement, the curves, polygon sets and
// arcs, cell arrays in colour, structure elements and several metafiles in
// one file, tile arrays, figures and pattern fills, and text in UTF-8 and
// UTF-16 that is stretched, stacked, slanted and restricted to a box.
#include <cstdio>
#include <fstream>
#include <span>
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

  const std::vector<cgmw::Point> square = {{100, 100}, {400, 100}, {400, 400}, {100, 400},
                                           {200, 200}, {300, 200}, {300, 300}, {200, 300}};
  const std::vector<int16_t> flags = {0, 1, 1, 3, 1, 1, 1, 3};
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const double weights[] = {1, 0.7071, 1};
  const std::vector<cgmw::Point> ctrl = {{500, 400}, {500, 500}, {400, 500}};
  cgmw::Writer curves = opening();
  // Type -2's dashes as a factor of the width (the default scaled mode),
  // type -1's over VDC: an odd list, and a list longer than a pen holds.
  const int32_t dashes[] = {3, 1, 1};
  const int32_t manyDashes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  curves.beginPicture("1").vdcExtent({0, 0}, {1000, 1000});
  curves.lineAndEdgeTypeDefinitionScaled(-2, 12.5, dashes).lineWidthSpecificationMode(0);
  curves.lineAndEdgeTypeDefinition(-1, 60, manyDashes).beginPictureBody();
  curves.beginApplicationStructure("A1", "grobject", 0).beginApplicationStructureBody();
  curves.interiorStyle(1).edgeVisibility(1).edgeType(-2).lineType(-1);
  curves.polygonSet(square, flags).polybezier(2, std::span(square).first(7)).polybezier(1, square);
  curves.circularArc3Point({300, 400}, {400, 500}, {500, 400}).circularArc3PointClose({300, 400}, {400, 300}, {500, 400}, 0);
  curves.circularArcCentreReversed({400, 400}, {1, 0}, {0, 1}, 100);
  curves.hyperbolicArc({400, 400}, {500, 400}, {400, 500}, {200, -100}, {200, 100});
  curves.parabolicArc({400, 700}, {100, 100}, {700, 100});
  curves.nonUniformBSpline(3, ctrl, knots, 0, 1).nonUniformRationalBSpline(3, ctrl, knots, weights, 0, 1);
  curves.beginFigure().connectingEdge().endFigure().endApplicationStructure();
  curves.endPicture().endMetafile();
  save(dir, "curves.cgm", curves.bytes());

  // Two metafiles in one file, the second with colour cell arrays packed and
  // in runs, and bytes after its end.
  cgmw::Writer cells = opening();
  cells.beginPicture("1").vdcExtent({0, 0}, {100, 100}).beginPictureBody().endPicture().endMetafile();
  cells.beginMetafile("SECOND").metafileVersion(3);
  cells.beginPicture("2").colourSelectionMode(1).vdcExtent({0, 0}, {100, 100}).beginPictureBody();
  const std::vector<uint8_t> packed = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  cells.cellArray({0, 0}, {30, 20}, {30, 0}, 2, 2, 8, 1, packed);
  const std::vector<uint8_t> runs = {0, 2, 255, 0, 0, 0, 0, 2, 0, 0, 255, 0};
  cells.cellArray({0, 0}, {30, 20}, {30, 0}, 2, 2, 0, 0, runs);
  cells.colourSelectionMode(0).cellArray({0, 0}, {30, 20}, {30, 0}, 4, 1, 4, 1, std::vector<uint8_t>{0x12, 0x34});
  cells.endPicture().endMetafile();
  std::vector<uint8_t> trailer = cells.take();
  trailer.insert(trailer.end(), {0, 0, 'E', 'N', 'D'});
  save(dir, "cells.cgm", trailer);

  // A tile array of four tiles: packed cells, a bitonal tile in runs, a
  // JPEG and a CCITT tile (the fuzzer's decoder stands in for the system's).
  cgmw::Writer tiles = opening();
  tiles.beginPicture("1").vdcExtent({0, 0}, {100, 100}).beginPictureBody();
  cgmw::TileArray array;
  array.position = {10, 90};
  array.tiles[0] = array.tiles[1] = 2;
  array.cellsPerTile[0] = array.cellsPerTile[1] = 4;
  array.cellSize[0] = array.cellSize[1] = 5.0;
  tiles.beginTileArray(array);
  tiles.tile(5, 0, 8, {}, std::vector<uint8_t>(16, 2));
  const std::vector<uint8_t> runCount = {0, 6, 0, 1, 0, 8};
  tiles.bitonalTile(6, 8, cgmw::Colour::index(0), cgmw::Colour::index(1), runCount,
                    std::vector<uint8_t>{0x02, 0x81, 0x00, 0x02, 0x81, 0x00, 0x04, 0x80, 0x00, 0x04, 0x00, 0x00});
  tiles.tile(7, 0, 8, {}, std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9, 3, 3});
  tiles.bitonalTile(2, 0, cgmw::Colour::index(0), cgmw::Colour::index(1), {}, std::vector<uint8_t>{0x00, 0x10, 4, 4});
  tiles.endTileArray().endPicture().endMetafile();
  save(dir, "tiles.cgm", tiles.bytes());

  // A figure of a rectangle with a circle as its hole and a region of lines
  // joined by a connecting edge, filled with a pattern, and an arc and text
  // cut by the clip rectangle.
  cgmw::Writer figures = opening();
  figures.beginPicture("1").vdcExtent({0, 0}, {400, 400}).beginPictureBody();
  const cgmw::Colour pattern[] = {cgmw::Colour::index(2), cgmw::Colour::index(3), cgmw::Colour::index(4),
                                  cgmw::Colour::index(5)};
  figures.patternTable(1, 2, 2, 0, pattern).patternSize(0, 20, 20, 0).interiorStyle(2).patternIndex(1);
  figures.edgeVisibility(1).beginFigure().rectangle({10, 10}, {200, 200}).circle({100, 100}, 40);
  figures.element(3, 10).polyline({{250, 10}, {390, 10}}).connectingEdge().polyline({{390, 100}, {250, 100}});
  figures.endFigure().interiorStyle(3).hatchIndex(3).clipRectangle({0, 0}, {300, 300});
  figures.circularArcCentreClose({300, 300}, {1, 0}, {0, 1}, 80, 0).text({250, 250}, true, "CLIPPED");
  figures.endPicture().endMetafile();
  save(dir, "figures.cgm", figures.bytes());

  // UTF-8 by CHARACTER SET LIST, then UTF-16 after a byte-order mark, with
  // the text attributes that shape a glyph run.
  cgmw::Writer text;
  text.beginMetafile("TEXT").metafileVersion(4).fontList({"Helvetica-BoldOblique", "Courier"});
  const std::pair<int16_t, std::string> utf8[] = {{4, "%/I"}};
  text.characterSetList(utf8).characterCodingAnnouncer(3);
  text.beginPicture("1").vdcExtent({0, 0}, {1000, 1000}).beginPictureBody().characterHeight(120);
  text.characterExpansionFactor(1.5).characterSpacing(0.2).text({100, 800}, true, "A\xce\xa9\xe2\x82\xac");
  text.textPath(3)
      .characterOrientation(1, 2, 2, -1)
      .text({500, 900}, false, "\xc3\xa9t")
      .appendText(true, "\xc3\xa9");
  text.textPath(0).restrictedTextType(3).textAlignment(2, 3, 0, 0);
  text.restrictedText(400, 100, {100, 200}, true, "\xe2\x88\x9a box");
  text.textFontIndex(2).text({100, 100}, true, std::string("\xfe\xff\x03\xa9\x00\x41", 6));
  text.endPicture().endMetafile();
  save(dir, "text.cgm", text.bytes());
  return 0;
}
