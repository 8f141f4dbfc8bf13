// The demo library's page files draw exactly as they always have: the page
// pictures of every page file, built on a recording output, hash to the
// values recorded from the interpreter that read only the library profile.
// Whatever the interpreter learns for other producers' metafiles must leave
// a library's pages alone; a change of a value here is a change of what the
// library's readers see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "cgmint/cgmscan.h"
#include "tests/cgmint/drawtest.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits.
class Digest {
 public:
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 0x100000001B3ull;
  }
  template <class T>
  void add(const T& v) {
    add(&v, sizeof v);
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

// Every picture of a page file through the display pass, as the viewer
// would build them one after the other.
uint64_t pageFileDigest(const std::vector<uint8_t>& bytes, int& pictures) {
  Digest d;
  // The scan pass the viewer runs when it opens a page file, which finds
  // the page-size ESCAPE as well as the pictures.
  cgm::CgmState st = cgmtest::freshState();
  cgm::MemorySource src(bytes);
  const cgm::ScanResult scan = cgm::scanMetafile(src, st, false);
  cgm::clearLatchedError();
  pictures = scan.pictures;
  d.add(scan.pageFromEscape);
  for (int n = 1; n <= scan.pictures; ++n) {
    const uint32_t at = cgm::picturePosition(scan.index, n).value_or(0);
    cgmtest::RecordingOutput out;
    const cgm::PassConfig cfg{at, cgm::kDisplayBuffer, false, cgm::PassKind::Display};
    if (st.state == cgm::MfState::Closed) st.state = cgm::MfState::PictureClosed;
    d.add(cgmtest::runBytes(bytes, st, out, cgm::displayTables(), cfg).result);
    for (const cgmtest::Appended& a : out.records) {
      d.add(a.opcode);
      d.add(a.slot);
      d.add(a.rect);
      d.add(a.payload.data(), a.payload.size());
    }
    for (const std::vector<uint8_t>& block : out.blocks) d.add(block.data(), block.size());
    for (const cgm::MonoBitmap& b : out.bitmaps) {
      d.add(b.width);
      d.add(b.height);
      d.add(b.bits.data(), b.bits.size());
    }
    // Field by field: the structures have padding.
    for (const PpPenDef& p : out.pens) {
      d.add(p.style);
      d.add(p.width);
      d.add(p.colour);
    }
    for (const PpBrushDef& b : out.brushDefs) {
      d.add(b.style);
      d.add(b.colour);
      d.add(b.hatch);
    }
    for (const PpMarkerDef& m : out.markerDefs) {
      d.add(m.type);
      d.add(m.size);
      d.add(m.colour);
    }
    st.state = cgm::MfState::PictureClosed;
    cgm::clearLatchedError();
  }
  return d.value();
}

struct Expected {
  const char* file;
  int pictures;
  uint64_t digest;
};

// Recorded from the interpreter before it read other producers' elements.
constexpr Expected kExpected[] = {
#include "tests/cgmint/libpages_expected.inc"
};

}  // namespace

TEST(LibraryPages, DemoLibraryPagesDrawAsTheyAlwaysHave) {
  const fs::path dir = fs::temp_directory_path() / "brisel_libpages";
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_EQ(BuildLibrary(DemoManifest(), dir.string(), {}), "");
  std::map<std::string, std::pair<int, uint64_t>> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Page files begin with BEGIN METAFILE.
    if (bytes.size() < 2 || bytes[0] != 0 || (bytes[1] & 0xE0) != 0x20) continue;
    int pictures = 0;
    const uint64_t digest = pageFileDigest(bytes, pictures);
    if (pictures == 0) continue;
    std::string name = fs::relative(e.path(), dir).generic_string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    found[name] = {pictures, digest};
  }
  fs::remove_all(dir, ec);
  ASSERT_FALSE(found.empty());
  // On a difference, the values found, in the form of the expectations.
  bool same = found.size() == std::size(kExpected);
  for (const Expected& e : kExpected) {
    const auto it = found.find(e.file);
    same = same && it != found.end() && it->second == std::pair<int, uint64_t>{e.pictures, e.digest};
  }
  if (!same) {
    for (const auto& [name, value] : found)
      std::printf("    {\"%s\", %d, 0x%016llxull},\n", name.c_str(), value.first,
                  static_cast<unsigned long long>(value.second));
  }
  ASSERT_EQ(found.size(), std::size(kExpected));
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.file);
    const auto it = found.find(e.file);
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->second.first, e.pictures);
    EXPECT_EQ(it->second.second, e.digest);
  }
}
