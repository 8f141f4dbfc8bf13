// Another producer's metafile whose text both cgmrender suites draw and
// measure by its ink: letters stretched, stacked, slanted and in UTF-8 and
// UTF-16. Pictures are 1000 units square with capitals 200 units tall.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/cgmwrite/cgmwrite.h"

enum TextPicture {
  kPlainText = 1,      // "HH"
  kExpandedText,       // "HH" with CHARACTER EXPANSION FACTOR 2
  kTextDown,           // "HH" of TEXT PATH down
  kSlantedText,        // "I" with the up vector (1, 2)
  kUtf8Text,           // "ΩΩ" in UTF-8 by CHARACTER SET LIST
  kUtf16Text,          // "ΩΩ" in UTF-16 after a byte-order mark
  kTextPictures = kUtf16Text
};

inline std::vector<uint8_t> MakeTextFile() {
  cgmw::Writer w;
  w.beginMetafile("TEXT").metafileVersion(4);
  w.fontList({"Helvetica"});
  const std::pair<int16_t, std::string> utf8[] = {{4, "%/I"}};
  w.characterSetList(utf8).characterCodingAnnouncer(3);
  const auto picture = [&](const char* name) {
    w.beginPicture(name).vdcExtent({0, 0}, {1000, 1000}).beginPictureBody();
    w.characterHeight(200);
  };
  picture("plain");
  w.text({100, 400}, true, "HH").endPicture();
  picture("expanded");
  w.characterExpansionFactor(2.0).text({100, 400}, true, "HH").endPicture();
  picture("down");
  w.textPath(3).text({500, 900}, true, "HH").endPicture();
  picture("slanted");
  w.characterOrientation(1, 2, 1, 0).text({400, 400}, true, "I").endPicture();
  picture("utf-8");
  w.text({100, 400}, true, "\xCE\xA9\xCE\xA9").endPicture();
  picture("utf-16");
  w.text({100, 400}, true, cgmw::utf16Bytes(u"\u03A9\u03A9")).endPicture();
  w.endMetafile();
  return w.take();
}
