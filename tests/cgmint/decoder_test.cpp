/*
 * Checks how a pass cuts a metafile into elements and hands them to handlers: lengths, partitions,
 * buffer refills, start positions and files that end too early. Each test writes a small metafile
 * in memory and runs it through runRecording, which clears gSeen, adds recording handlers to the
 * descriptor tables and starts the pass. The handlers append what they receive to the shared
 * gSeen, which the test then compares with what it wrote, beside the pass result, the read count
 * or the trace. A test that calls runBytes directly has to clear gSeen itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cgmint/cgmtest.h"

using Bytes = std::vector<uint8_t>;
using namespace cgmtest;

namespace {

// One handler call as the decoder made it. The parameters are a copy, so they can still be
// compared after the pass and its buffer are gone.
struct Seen {
  int cls;
  int id;
  Bytes params;
  int16_t mode;
  uint32_t pos;
};

std::vector<Seen> gSeen;

// A handler is not told which element it was called for, so each class and id gets its own
// instance with the numbers built in.
template <int C, int Id>
int16_t record(uint32_t length, const uint8_t* params, cgm::CgmState& st, cgm::PassOutput&) {
  gSeen.push_back({C, Id, Bytes(params, params + length), st.replacementMode, st.elementPos});
  return cgm::kContinue;
}

// Delimiters as in a real pass, and recorders for MESSAGE, APPLICATION DATA
// and POLYLINE.
struct RecordingTables {
  cgm::ClassTable<4> class4 = cgm::makeClassTable<4>({{1, "POLYLINE", record<4, 1>}});
  cgm::ClassTable<7> class7 =
      cgm::makeClassTable<7>({{1, "MESSAGE", record<7, 1>}, {2, "APPLICATION DATA", record<7, 2>}});
  cgm::HandlerTables tables() const {
    // Starting from the descriptor tables keeps the real delimiter handlers, without which the
    // metafile and picture states would not advance.
    cgm::HandlerTables t = cgm::descriptorTables();
    t.classes[4] = class4;
    t.classes[7] = class7;
    return t;
  }
};

PassRun runRecording(const Bytes& bytes, cgm::CgmState& st, cgm::PassConfig cfg = {}) {
  gSeen.clear();
  RecordingTables rt;
  cgm::PassOutput out;
  return runBytes(bytes, st, out, rt.tables(), cfg);
}

Bytes sequence(std::size_t n) {
  Bytes b(n);
  // Bytes count 1, 2, 3 and wrap to 0 after 255, so a lost, doubled or shifted byte shows up in
  // the comparison.
  for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<uint8_t>(k + 1);
  return b;
}

}  // namespace

TEST(Decoder, ShortAndLongFormLengthsReachTheHandlerWhole) {
  struct Case {
    std::size_t length;
    bool forceLong;
  };
  // The short form holds lengths up to 30, because 31 in its five length bits announces the long
  // form. 30 and 31 therefore test both sides of the switch.
  std::vector<Case> cases = {{0, false}, {1, false}, {29, false}, {30, false}, {31, false}, {32, false},
                             {500, false}};
  for (std::size_t n = 0; n <= 30; ++n) cases.push_back({n, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.forceLong ? " long" : " short"));
    cgmw::Writer w = metafileStart();
    w.element(7, 2, sequence(c.length), {.longForm = c.forceLong});
    w.message(0, "after");  // read from the right (even) offset only
    w.endMetafile();
    cgm::CgmState st = freshState();
    ASSERT_EQ(runRecording(w.bytes(), st).result, 0);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].params, sequence(c.length));
    // Class and id are compared as one number: 701 is class 7, id 1, the MESSAGE.
    EXPECT_EQ(gSeen[1].cls * 100 + gSeen[1].id, 701);
    EXPECT_EQ(gSeen[1].pos % 2, 0u);
  }
}

TEST(Decoder, WindowIsRefilledOnlyWhenAnElementCrossesItsEnd) {
  // With a 64-byte buffer, END METAFILE ends exactly at byte 64 (one fill)
  // or two bytes beyond it (a second fill), depending on the filler size.
  for (std::size_t extra : {0u, 2u}) {
    SCOPED_TRACE(extra);
    cgmw::Writer w;
    // An empty name still takes 4 bytes: a 2-byte header, a count byte of 0 and a pad byte.
    w.beginMetafile("");  // 4 bytes, then 4 + 54 + extra, then 2
    w.element(7, 2, Bytes(54 + extra, 0), {.longForm = true});
    w.endMetafile();
    ASSERT_EQ(w.size(), 64u + extra);
    cgm::CgmState st = freshState();
    // A display pass: a scan would also look past END METAFILE for another
    // metafile.
    PassRun r = runRecording(w.bytes(), st, {.bufferSize = 64, .kind = cgm::PassKind::Display});
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.reads, extra == 0 ? 1 : 2);
  }
}

TEST(Decoder, ElementsLargerThanTheBufferReachTheHandlerWhole) {
  // One element past the buffer, and one of partitions that join to more
  // than 64 KB, whose length no 16-bit count could carry.
  const Bytes big = sequence(70000);
  cgmw::Writer w = metafileStart();
  w.element(7, 2, Bytes(100, 1));
  w.element(7, 2, big);
  w.message(0, "after");
  w.endMetafile();
  cgm::CgmState st = freshState();
  ASSERT_EQ(runRecording(w.bytes(), st, {.bufferSize = 64}).result, 0);
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ(gSeen[0].params, Bytes(100, 1));
  EXPECT_EQ(gSeen[1].params, big);
  EXPECT_EQ(gSeen[2].id, 1);
}

TEST(Decoder, FileEndingInsideAnElementOrWithoutEndMetafileFails) {
  cgmw::Writer w = metafileStart();
  w.element(7, 2, Bytes(40, 1));
  Bytes whole = w.bytes();
  // The last element is 44 bytes long, 4 of header and 40 of parameters. Cutting 3 leaves 37
  // parameter bytes, and cutting 43 leaves one byte of the header.
  const Bytes cuts[] = {
      Bytes(whole.begin(), whole.end() - 3),  // inside the parameters
      Bytes(whole.begin(), whole.end() - 43), // inside the long-form header
      whole,                                  // no END METAFILE
  };
  for (const Bytes& b : cuts) {
    SCOPED_TRACE(b.size());
    cgm::CgmState st = freshState();
    TraceCapture trace;
    EXPECT_EQ(runRecording(b, st).result, -1);
    EXPECT_TRUE(trace.has("cgmint\\cgmdec("));
    EXPECT_TRUE(trace.has("ERROR #-28"));
  }
}

TEST(Decoder, PartitionsAreJoinedBeforeTheHandlerSeesThem) {
  // Nine bytes split by 2 leave a last partition of 1, and by 8 likewise. Partitions of odd length
  // are padded, and since the data holds no 0, a pad byte passed on would be noticed.
  for (uint16_t part : std::initializer_list<uint16_t>{1, 2, 3, 8}) {
    SCOPED_TRACE(part);
    cgmw::Writer w = metafileStart();
    w.element(7, 2, sequence(9), {.partition = part});
    w.message(0, "after");
    w.endMetafile();
    cgm::CgmState st = freshState();
    ASSERT_EQ(runRecording(w.bytes(), st).result, 0);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].params, sequence(9));
    EXPECT_EQ(gSeen[1].id, 1);
  }
}

TEST(Decoder, DefaultsReplacementElementsRunInModeSix) {
  cgmw::Writer inner;
  inner.applicationData(1, "in");
  inner.vdcExtent({0, 0}, {100, 50});
  cgmw::Writer w = metafileStart();
  // The inner elements are complete elements with headers of their own, carried as the parameters
  // of this one and run by the same pass.
  w.metafileDefaultsReplacement(inner.bytes());
  w.applicationData(2, "out");
  w.endMetafile();
  cgm::CgmState st = freshState();
  ASSERT_EQ(runRecording(w.bytes(), st).result, 0);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].mode, cgm::kModeDefaults);
  // The element after the replacement is back in normal mode, so the mode ends with the enclosing
  // element.
  EXPECT_EQ(gSeen[1].mode, cgm::kModeNormal);
  EXPECT_EQ(st.defaults.extent[1], (cgm::VdcPoint{100, 50}));
}

TEST(Decoder, PartitionedDefaultsReplacementIsRefused) {
  // Its inner elements would be split by partition words; it is refused
  // cleanly rather than misread.
  cgmw::Writer inner;
  inner.vdcExtent({0, 0}, {100, 50});
  cgmw::Writer w = metafileStart();
  // The inner VDC EXTENT takes 10 bytes, a 2-byte header and four 16-bit coordinates, so
  // partitions of 4 cut through it.
  w.metafileDefaultsReplacement(inner.bytes(), {.partition = 4});
  w.endMetafile();
  cgm::CgmState st = freshState();
  EXPECT_EQ(runRecording(w.bytes(), st).result, -1);
  // The extent still has its default value, so nothing of the refused element was applied.
  EXPECT_EQ(st.defaults.extent[1], (cgm::VdcPoint{32767, 32767}));
}

TEST(Decoder, ElementsWithoutHandlersAreSkipped) {
  cgmw::Writer w = metafileStart();
  w.polyline({{0, 0}, {1, 1}});
  w.escape(-600, "0 0 612 792");     // class 6 has no table here
  w.element(9, 3, Bytes{1, 2});       // class 9 is not defined
  w.element(7, 0, Bytes{});           // id 0 never has a handler
  w.element(15, 127, Bytes(40, 0));   // highest class and id
  w.message(0, "last");
  w.endMetafile();
  cgm::CgmState st = freshState();
  ASSERT_EQ(runRecording(w.bytes(), st).result, 0);
  // Just the POLYLINE and the MESSAGE have recorders. Reaching the MESSAGE shows that the skipped
  // elements in between were measured correctly.
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].cls, 4);
  EXPECT_EQ(gSeen[1].cls, 7);

  // Without a class 4 table (the scan pass) drawing elements pass unseen.
  gSeen.clear();
  cgm::PassOutput out;
  cgm::CgmState scan = freshState();
  EXPECT_EQ(runBytes(w.bytes(), scan, out, cgm::descriptorTables()).result, 0);
  EXPECT_TRUE(gSeen.empty());
}

TEST(Decoder, OddBufferSizeFailsAtOnce) {
  cgmw::Writer w = metafileStart();
  w.endMetafile();
  cgm::CgmState st = freshState();
  TraceCapture trace;
  PassRun r = runRecording(w.bytes(), st, {.bufferSize = 1023});
  EXPECT_EQ(r.result, -1);
  // The buffer size is judged before the source is touched, so nothing has been read.
  EXPECT_EQ(r.reads, 0);
  EXPECT_TRUE(trace.has("ERROR #-32"));
}

TEST(Decoder, HeaderCheckWantsBeginMetafileFirst) {
  cgmw::Writer good = metafileStart();
  good.endMetafile();
  cgmw::Writer wrongFirst;
  wrongFirst.metafileVersion(1).endMetafile();
  struct Case {
    const char* name;
    Bytes bytes;
    int16_t result;
  };
  // In the last case the first word 0x1020 has the same low byte as a BEGIN METAFILE header, but
  // its top four bits give class 1. A check of the low byte alone would accept it.
  const Case cases[] = {
      {"good", good.bytes(), 0},
      {"empty", {}, -1},
      {"two bytes", {0x00, 0x20}, -1},
      {"version first", wrongFirst.bytes(), -1},
      {"class 1 id 1 in the high nibble", {0x10, 0x20, 0x00, 0x40}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cgm::CgmState st = freshState();
    EXPECT_EQ(runRecording(c.bytes, st, {.headerCheck = true}).result, c.result);
  }
}

TEST(Decoder, PassStartsAtTheGivenPosition) {
  cgmw::Writer w = metafileStart();
  w.message(0, "skipped");
  const auto start = static_cast<uint32_t>(w.size());
  w.applicationData(3, "seen");
  w.endMetafile();
  cgm::CgmState st = freshState();
  // The pass begins after BEGIN METAFILE, so the state that element would have left is set by
  // hand.
  st.state = cgm::MfState::Description;
  ASSERT_EQ(runRecording(w.bytes(), st, {.start = start}).result, 0);
  ASSERT_EQ(gSeen.size(), 1u);
  // Positions count from the beginning of the file, not from where the pass started.
  EXPECT_EQ(gSeen[0].pos, start);
}
