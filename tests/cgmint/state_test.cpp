/*
 * Checks how the metafile and picture elements move the interpreter through its states and what
 * they leave in it. Some tests call a handler directly on a prepared state; others write a small
 * metafile, run a pass over its bytes and look at the result and the state afterwards. A scan pass
 * can run through the whole metafile, while a display pass starts at one picture and ends with it.
 * The output object receives the page calls on the way, and here it is either plain or a counter.
 * Errors show up in the returned status, in the trace and, for some elements, in a latched code
 * kept outside the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgmint/cgmmap.h"
#include "tests/cgmint/cgmtest.h"

using Bytes = std::vector<uint8_t>;
using cgm::MfState;
using namespace cgmtest;

namespace {

// The latched error outlives a CgmState, so it is cleared on both sides of a case. Clearing in the
// destructor also covers a test that returns early.
class LatchGuard {
 public:
  LatchGuard() { cgm::clearLatchedError(); }
  ~LatchGuard() { cgm::clearLatchedError(); }
};

// Counts the hooks the class 0 to 3 handlers call.
struct HookCounter : cgm::PassOutput {
  int begins = 0;
  int rectangles = 0;
  int backgrounds = 0;
  int ends = 0;
  uint32_t beginPos = 0;
  // Copies the position at the time of the call, so that it can be compared later with the offset
  // of the picture. Returning true lets the pass go on.
  bool pictureBegin(cgm::CgmState& st) override {
    ++begins;
    beginPos = st.elementPos;
    return true;
  }
  void pictureRectangle(const cgm::CgmState&) override { ++rectangles; }
  void background(const cgm::CgmState&) override { ++backgrounds; }
  bool pictureEnd(cgm::CgmState&) override {
    ++ends;
    return true;
  }
};

}  // namespace

TEST(MetafileState, DelimitersMoveTheStateOrFailWithTheirCode) {
  struct Case {
    const char* name;
    cgm::Handler handler;
    MfState from;
    cgm::PassKind pass;
    int16_t status;
    MfState to;
    int16_t code;   // traced code, 0 for none
    bool latched;
  };
  using enum MfState;
  constexpr auto Scan = cgm::PassKind::Scan;
  constexpr auto Display = cgm::PassKind::Display;
  // A refused delimiter leaves the state as it was. Misplaced picture delimiters latch their code,
  // whereas misplaced metafile delimiters are only traced. END PICTURE gives 0 in a scan, which
  // continues with the next picture, but 1 in a display pass, even when it is misplaced.
  const Case cases[] = {
      {"BEGIN METAFILE", cgm::beginMetafile, Closed, Scan, 0, Description, 0, false},
      {"BEGIN METAFILE twice", cgm::beginMetafile, Description, Scan, 2, Description, cgm::E_MF_NOT_CLOSED, false},
      {"END METAFILE after descriptor", cgm::endMetafile, Description, Scan, 1, Closed, 0, false},
      {"END METAFILE after picture", cgm::endMetafile, PictureClosed, Scan, 1, Closed, 0, false},
      {"END METAFILE in picture", cgm::endMetafile, PictureOpen, Scan, 2, PictureOpen,
       cgm::E_MF_NOT_MFDESC_PICTCLOSED, false},
      {"BEGIN PICTURE", cgm::beginPicture, Description, Scan, 0, PictureDescription, 0, false},
      {"BEGIN PICTURE after END PICTURE", cgm::beginPicture, PictureClosed, Display, 0, PictureDescription, 0,
       false},
      {"BEGIN PICTURE closed", cgm::beginPicture, Closed, Scan, 2, Closed, cgm::E_MF_NOT_PICTCLOSED_MFDESC, true},
      {"BEGIN PICTURE in picture", cgm::beginPicture, PictureOpen, Display, 2, PictureOpen,
       cgm::E_MF_NOT_PICTCLOSED_MFDESC, true},
      {"BEGIN PICTURE BODY", cgm::beginPictureBody, PictureDescription, Scan, 0, PictureOpen, 0, false},
      {"BEGIN PICTURE BODY twice", cgm::beginPictureBody, PictureOpen, Scan, 2, PictureOpen,
       cgm::E_MF_NOT_PICTDESC, true},
      {"END PICTURE scan", cgm::endPicture, PictureOpen, Scan, 0, PictureClosed, 0, false},
      {"END PICTURE scan, no body", cgm::endPicture, PictureDescription, Scan, 0, PictureClosed, 0, false},
      {"END PICTURE scan, wrong", cgm::endPicture, Description, Scan, 2, Description,
       cgm::E_MF_NOT_PICTDESC_PICTOPEN, true},
      {"END PICTURE display", cgm::endPicture, PictureOpen, Display, 1, PictureClosed, 0, false},
      {"END PICTURE display, wrong", cgm::endPicture, Description, Display, 1, Description,
       cgm::E_MF_NOT_PICTDESC_PICTOPEN, true},
      {"END PICTURE in text", cgm::endPicture, TextOpen, Scan, 2, TextOpen, cgm::E_MF_NOT_PICTDESC_PICTOPEN,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built inside the loop, before the handler runs, so that a code latched by one case cannot
    // reach the next.
    LatchGuard latch;
    TraceCapture trace;
    cgm::CgmState st = freshState();
    st.state = c.from;
    st.pass = c.pass;
    cgm::PassOutput out;
    // The delimiters are called with no parameter bytes, a length of 0 and a null pointer, which
    // they must accept.
    EXPECT_EQ(c.handler(0, nullptr, st, out), c.status);
    EXPECT_EQ(st.state, c.to);
    if (c.code != 0) {
      EXPECT_TRUE(trace.has("ERROR #" + std::to_string(c.code)));
    } else {
      EXPECT_TRUE(trace.lines.empty());
    }
    EXPECT_EQ(cgm::latchedError(), c.latched ? c.code : 0);
  }
}

TEST(MetafileState, LegacyModeStopsAtBeginMetafileAndOpensThePictureBody) {
  cgm::CgmState st = freshState();
  // The argument turns legacy mode on, and it has to be set before the first element is handled.
  st.reset(true);
  cgm::PassOutput out;
  EXPECT_EQ(cgm::beginMetafile(0, nullptr, st, out), cgm::kStop);
  EXPECT_EQ(cgm::beginPicture(0, nullptr, st, out), cgm::kContinue);
  // Without legacy mode BEGIN PICTURE would lead to PictureDescription and wait for BEGIN PICTURE
  // BODY.
  EXPECT_EQ(st.state, MfState::PictureOpen);
  EXPECT_EQ(st.cur.lineWidthMode, 0);
}

TEST(MetafileState, DescriptorElementsNeedTheMetafileDescription) {
  cgmw::Writer w = metafileStart();
  w.beginPicture("1").beginPictureBody();
  // A descriptor element placed after the picture body has opened: the pass fails with -1, and the
  // trace carries both the place and the code.
  w.metafileVersion(2);
  w.endPicture().endMetafile();
  cgm::CgmState st = freshState();
  TraceCapture trace;
  EXPECT_EQ(runBytes(w.bytes(), st).result, -1);
  EXPECT_TRUE(trace.has("cgmint\\m_mfdesc("));
  EXPECT_TRUE(trace.has("ERROR #-27"));
}

TEST(MetafileState, PrecisionsOutsideTheProfileStopThePass) {
  struct Case {
    const char* name;
    void (*write)(cgmw::Writer&);
    int16_t result;
  };
  // Indexes run from 0 to 255, so a maximum of 255 passes and 256 stops the pass. The 256 case
  // first widens the index to 16 bits, because the number does not fit into eight. The VDC
  // precisions are written inside a picture, which may end without a body during a scan.
  const Case cases[] = {
      {"INTEGER PRECISION 32", [](cgmw::Writer& w) { w.integerPrecision(32); }, 0},
      {"INTEGER PRECISION 12", [](cgmw::Writer& w) { w.integerPrecision(12); }, -1},
      {"INTEGER PRECISION 16", [](cgmw::Writer& w) { w.integerPrecision(16); }, 0},
      {"VDC TYPE real", [](cgmw::Writer& w) { w.vdcType(1); }, 0},
      {"VDC TYPE 2", [](cgmw::Writer& w) { w.vdcType(2); }, -1},
      {"INDEX PRECISION 8", [](cgmw::Writer& w) { w.indexPrecision(8); }, 0},
      {"COLOUR PRECISION 32", [](cgmw::Writer& w) { w.colourPrecision(32); }, 0},
      {"COLOUR PRECISION 4", [](cgmw::Writer& w) { w.colourPrecision(4); }, -1},
      {"COLOUR PRECISION 16", [](cgmw::Writer& w) { w.colourPrecision(16); }, 0},
      {"COLOUR INDEX PRECISION 24", [](cgmw::Writer& w) { w.colourIndexPrecision(24); }, 0},
      {"MAXIMUM COLOUR INDEX 256", [](cgmw::Writer& w) { w.colourIndexPrecision(16).maximumColourIndex(256); }, -1},
      {"MAXIMUM COLOUR INDEX 255", [](cgmw::Writer& w) { w.maximumColourIndex(255); }, 0},
      {"VDC INTEGER PRECISION 24", [](cgmw::Writer& w) { w.beginPicture("p").vdcIntegerPrecision(24).endPicture(); },
       0},
      {"VDC INTEGER PRECISION 12", [](cgmw::Writer& w) { w.beginPicture("p").vdcIntegerPrecision(12).endPicture(); },
       -1},
      {"VDC INTEGER PRECISION 8", [](cgmw::Writer& w) { w.beginPicture("p").vdcIntegerPrecision(8).endPicture(); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cgmw::Writer w = metafileStart();
    c.write(w);
    w.endMetafile();
    cgm::CgmState st = freshState();
    EXPECT_EQ(runBytes(w.bytes(), st).result, c.result);
  }
}

TEST(MetafileState, VdcIntegerPrecisionsDecodeConsistently) {
  for (int bits : {8, 16, 32}) {
    SCOPED_TRACE(bits);
    // Each value fits its own width but not the next smaller one in the list: 30000 needs 16 bits
    // and 100000 needs 32.
    const int32_t far = bits == 8 ? 100 : (bits == 16 ? 30000 : 100000);
    cgmw::Writer w = metafileStart();
    w.beginPicture("p");
    // Must come before the extent and the clip rectangle, since the coordinates behind it are
    // coded at this width.
    w.vdcIntegerPrecision(bits);
    w.vdcExtent({-far, 0}, {far, far});
    w.clipRectangle({1, 2}, {far, -far});
    w.beginPictureBody().endPicture().endMetafile();
    cgm::CgmState st = freshState();
    ASSERT_EQ(runBytes(w.bytes(), st).result, 0);
    EXPECT_EQ(st.cur.extent[0], (cgm::VdcPoint{-far, 0}));
    EXPECT_EQ(st.cur.extent[1], (cgm::VdcPoint{far, far}));
    // The second corner lies below the first one, and it is kept as written, without sorting the
    // corners.
    EXPECT_EQ(st.cur.clip[1], (cgm::VdcPoint{far, -far}));
    // The far corner lands at the device's right and top.
    EXPECT_EQ(cgm::toDevice(st.map.transform, st.cur.extent[1]), (cgm::DevPoint{800, 0}));
  }
}

TEST(MetafileState, BeginPictureRestoresTheDefaultsRecord) {
  // These elements are written on their own first, because their bytes become the content of the
  // defaults replacement element.
  cgmw::Writer inner;
  inner.vdcExtent({0, 0}, {2000, 1000});
  inner.lineWidthSpecificationMode(0);
  inner.backgroundColour({0, 0, 0});
  cgmw::Writer w = metafileStart();
  w.metafileDefaultsReplacement(inner.bytes());
  // Picture 1 overrides two of the defaults and picture 2 sets nothing, so the values left after
  // the pass show whether BEGIN PICTURE brought the defaults back.
  w.beginPicture("1").vdcExtent({0, 0}, {10, 10}).lineWidthSpecificationMode(1).beginPictureBody().endPicture();
  // Taken before picture 2 is written, so the size so far is the offset of its BEGIN PICTURE.
  const auto second = static_cast<uint32_t>(w.size());
  w.beginPicture("2").beginPictureBody().endPicture().endMetafile();

  cgm::CgmState st = freshState();
  ASSERT_EQ(runBytes(w.bytes(), st).result, 0);
  EXPECT_EQ(st.cur.extent[1], (cgm::VdcPoint{2000, 1000}));
  EXPECT_EQ(st.cur.lineWidthMode, 0);
  EXPECT_EQ(st.cur.background, (cgm::ColourEntry{0, 0, 0, 0}));
  // The black background from the defaults makes the line colour white.
  EXPECT_EQ(st.cur.line.colour, cgm::rgbValue(255, 255, 255));

  // A display pass of picture 2 starts at its BEGIN PICTURE, ends at its END
  // PICTURE, and tells the page picture where it starts.
  HookCounter hooks;
  // The scan ended with END METAFILE and left the state at Closed, from which BEGIN PICTURE is
  // refused.
  st.state = MfState::PictureClosed;
  PassRun r = runBytes(w.bytes(), st, hooks, cgm::descriptorTables(),
                   {.start = second, .bufferSize = cgm::kDisplayBuffer, .kind = cgm::PassKind::Display});
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(hooks.begins, 1);
  EXPECT_EQ(hooks.beginPos, second);
  EXPECT_EQ(hooks.rectangles, 1);
  EXPECT_EQ(hooks.ends, 1);
  // The state would be Closed if the display pass had gone on to END METAFILE.
  EXPECT_EQ(st.state, MfState::PictureClosed);
  // 2000 by 1000 units fit the 800-unit square at a scale of 0.4, giving 800 by 400.
  EXPECT_EQ(st.map.picture, (cgm::DevRect{0, 0, 800, 400}));
}

TEST(PictureDescriptor, BackgroundColourSetsItsContrastAsForeground) {
  cgmw::Writer w;
  w.backgroundColour({0, 0, 128});
  const Bytes element = w.bytes();
  cgm::CgmState st = freshState();
  st.pass = cgm::PassKind::Display;
  HookCounter hooks;
  // The handler takes the parameters alone, so the two header bytes of the written element are
  // skipped and 3 is the number of colour bytes.
  ASSERT_EQ(cgm::backgroundColour(3, element.data() + 2, st, hooks), cgm::kContinue);
  EXPECT_EQ(hooks.backgrounds, 1);
  EXPECT_EQ(st.cur.colours[0], (cgm::ColourEntry{0, 0, 0, 128}));
  // Each component goes to the far end of its range: the two zeros become 255 and 128 becomes 0,
  // so dark blue gets yellow.
  EXPECT_EQ(st.cur.colours[1], (cgm::ColourEntry{0, 255, 255, 0}));
  const cgm::ColourValue yellow = cgm::rgbValue(255, 255, 0);
  // The new foreground has to reach the current colour of every primitive, not just table entry 1.
  for (cgm::ColourValue v : {st.cur.line.colour, st.cur.marker.colour, st.cur.text.colour, st.cur.fill.colour,
                             st.cur.edge.colour}) {
    EXPECT_EQ(v, yellow);
  }

  // On a two-colour device the foreground is reduced to black or white.
  cgm::CgmState mono = freshState();
  mono.pass = cgm::PassKind::Display;
  mono.deviceColours = 1;
  ASSERT_EQ(cgm::backgroundColour(3, element.data() + 2, mono, hooks), cgm::kContinue);
  // The contrast would again be yellow, which becomes white here.
  EXPECT_EQ(mono.cur.line.colour, cgm::rgbValue(255, 255, 255));

  // The scan pass only keeps the colour.
  cgm::CgmState scan = freshState();
  ASSERT_EQ(cgm::backgroundColour(3, element.data() + 2, scan, hooks), cgm::kContinue);
  EXPECT_EQ(scan.cur.background, (cgm::ColourEntry{0, 0, 0, 128}));
  // Entry 1 still holds the zeros of a fresh state, which shows that the foreground was not worked
  // out.
  EXPECT_EQ(scan.cur.colours[1], (cgm::ColourEntry{0, 0, 0, 0}));
}

TEST(PictureDescriptor, PictureWithoutBackgroundIsWhiteWithBlackForeground) {
  cgmw::Writer w = metafileStart();
  w.beginPicture("1").beginPictureBody().endPicture().endMetafile();
  cgm::CgmState st = freshState();
  ASSERT_EQ(runBytes(w.bytes(), st).result, 0);
  EXPECT_EQ(st.cur.background, (cgm::ColourEntry{0, 255, 255, 255}));
  EXPECT_EQ(st.cur.colours[0], (cgm::ColourEntry{0, 255, 255, 255}));
  EXPECT_EQ(st.cur.line.colour, cgm::rgbValue(0, 0, 0));
  // The components stand in the order red, green, blue after a leading 0, so entry 2 is pure red.
  // The table of a fresh state is not filled in yet; running the picture does that.
  EXPECT_EQ(st.cur.colours[2], (cgm::ColourEntry{0, 255, 0, 0}));
  EXPECT_EQ(st.cur.colours[65], (cgm::ColourEntry{0, 255, 255, 255}));
}

TEST(MetafileDescriptor, ValuesAreStored) {
  cgmw::Writer w;
  w.beginMetafile("Pages of manual 12");
  w.metafileDescription("generated");
  // Has to come before the extent, whose 65535 needs 16-bit components.
  w.colourPrecision(16);
  w.colourValueExtent({0, 0, 0}, {1000, 2000, 65535});
  w.fontList({"Times-Roman", "Helvetica-Bold"});
  w.characterCodingAnnouncer(1);
  w.endMetafile();
  cgm::CgmState st = freshState();
  ASSERT_EQ(runBytes(w.bytes(), st).result, 0);
  EXPECT_STREQ(st.mf.name, "Pages of manual 12");
  EXPECT_STREQ(st.mf.description, "generated");
  EXPECT_EQ(st.mf.extent.max[1], 2000.0f);
  // Two listed names give a count of 3 and the second one sits at index 2, so the list starts at
  // index 1 and entry 0 is counted too.
  EXPECT_EQ(st.mf.fontCount, 3);
  EXPECT_STREQ(st.mf.fontNames[2], "Helvetica-Bold");
  EXPECT_EQ(st.mf.codingAnnouncer, 1);
}
