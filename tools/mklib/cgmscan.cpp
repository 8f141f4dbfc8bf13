/*
 * Walks a binary computer graphics metafile from element to element and collects picture offsets
 * and text strings. NextElement decodes a header and joins the parameters; ScanPageFile then acts
 * on class and id. Elements that set number widths change how later ones are decoded, so the
 * stream must be read in order. END METAFILE or the end of the data stops the walk.
 */
#include "tools/mklib/cgmscan.h"

#include "tools/mklib/bytes.h"

namespace {

struct Element {
  int cls = 0;
  int id = 0;
  size_t start = 0;              // offset of the header
  std::vector<uint8_t> params;   // partitions joined
};

// Reads one element at `at` and advances past it and its pad byte.
bool NextElement(ByteReader& in, size_t& at, Element& e) {
  e = Element{};
  e.start = at;
  // The header packs 4 bits of class, 7 of id and 5 of length: 0x0060 is class 0, id 3, length 0,
  // a BEGIN PICTURE without parameters.
  const uint16_t header = in.u16(at);
  at += 2;
  e.cls = header >> 12;
  e.id = (header >> 5) & 0x7F;
  size_t length = header & 0x1F;
  bool more = false;
  // Length 31 marks the long form: each partition starts with a word whose high bit says that
  // another follows and whose other 15 bits give its length.
  if (length == 31) {
    do {
      const uint16_t word = in.u16(at);
      at += 2;
      more = (word & 0x8000) != 0;
      length = word & 0x7FFF;
      std::span<const uint8_t> part = in.span(at, length);
      e.params.insert(e.params.end(), part.begin(), part.end());
      at += length + (length & 1);
    } while (more && in.ok());
    return in.ok();
  }
  std::span<const uint8_t> part = in.span(at, length);
  e.params.assign(part.begin(), part.end());
  // Parameters are padded to an even length, so 5 bytes advance by 6. The pad byte is not part of
  // the parameters.
  at += length + (length & 1);
  return in.ok();
}

// A string parameter at `at`: a count byte, or 255 and a 16-bit count.
std::optional<std::string> ReadString(ByteReader& p, size_t at) {
  size_t count = p.u8(at);
  ++at;
  if (count == 255) {
    count = p.u16(at) & 0x7FFF;
    at += 2;
  }
  std::span<const uint8_t> chars = p.span(at, count);
  // One test is enough, because a failure in the count or the characters is remembered by the
  // reader.
  if (!p.ok()) return std::nullopt;
  return std::string(chars.begin(), chars.end());
}

}  // namespace

std::optional<ScannedPages> ScanPageFile(std::span<const uint8_t> file, std::string& error) {
  ByteReader in(file);
  ScannedPages pages;
  size_t vdcBytes = 2;
  size_t integerBytes = 2;
  bool realVdc = false;
  size_t at = 0;
  Element e;
  while (at < file.size()) {
    if (!NextElement(in, at, e)) {
      error = "page file: element at offset " + std::to_string(e.start) + " runs past the end";
      return std::nullopt;
    }
    ByteReader p(e.params);
    if (e.cls == 0 && e.id == 2) break;  // END METAFILE
    if (e.cls == 0 && e.id == 3) {
      // Positions and texts grow together, so an index means the same picture in both.
      pages.positions.push_back(static_cast<uint32_t>(e.start));
      pages.texts.emplace_back();
    } else if (e.cls == 1 && e.id == 3) {
      realVdc = p.u16(0) != 0;
    } else if (e.cls == 1 && e.id == 4) {
      // The new precision is itself stored in the integer width in force so far. Values other than
      // 16 and 32, including the 0 read from missing parameters, leave the width unchanged.
      const uint32_t bits = integerBytes == 4 ? p.u32(0) : p.u16(0);
      if (bits == 16 || bits == 32) integerBytes = bits / 8;
    } else if (e.cls == 3 && e.id == 1) {
      const uint32_t bits = integerBytes == 4 ? p.u32(0) : p.u16(0);
      if (bits == 16 || bits == 32) vdcBytes = bits / 8;
    } else if (e.cls == 4 && (e.id == 4 || e.id == 5 || e.id == 6) && !realVdc && !pages.texts.empty()) {
      // TEXT: point, flag, string; RESTRICTED TEXT: two extents first;
      // APPEND TEXT: flag, string.
      size_t skip = e.id == 4 ? 2 * vdcBytes + 2 : e.id == 5 ? 4 * vdcBytes + 2 : 2;
      std::optional<std::string> s = ReadString(p, skip);
      // An unreadable string is kept as an empty one, so later texts keep their place in the
      // order.
      pages.texts.back().push_back(s.value_or(std::string()));
    }
  }
  if (pages.positions.empty()) {
    error = "page file holds no picture";
    return std::nullopt;
  }
  return pages;
}
