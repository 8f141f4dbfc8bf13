/*
 * Checks the marks, records that carry a value, a rectangle, some bytes and a drawing function,
 * and the listing of text records. Marks are added to a finished picture and then addressed by
 * ordinal, the place of a record counted from the header at 0. The callbacks copy what they are
 * given into g_drawn or a MarkVisit, and the tests compare those copies afterwards. g_drawn is
 * shared by the tests, so it is cleared before each playback that checks it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagepict/pagepict.h"
#include "src/winutil.h"
#include "tests/pagepict/canvas.h"

namespace {

struct DrawnMark {
  int16_t value;
  PpRect rect;
  std::string data;
};
// DrawMark is given no pointer of the caller's, so its results go through this global. Its address
// also serves as the extra argument that VisitMark checks.
std::vector<DrawnMark> g_drawn;

// The black rectangle lets a test see the call on the canvas as well as in g_drawn.
void DrawMark(HDC dc, int16_t value, const PpRect* rect, int count, const uint8_t* data) {
  g_drawn.push_back(
      {value, *rect, std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count))});
  const RECT area = {rect->left, rect->top, rect->right, rect->bottom};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

struct MarkVisit {
  std::vector<DrawnMark> seen;
  // No mark here has the value -1, so by default the enumeration runs to its end.
  int16_t stopAt = -1;
};

int VisitMark(void* caller, const PpRect* rect, int16_t value, int /*length*/, const uint8_t* data,
              void* extra) {
  auto* visit = static_cast<MarkVisit*>(caller);
  EXPECT_EQ(extra, &g_drawn);
  // Each mark added in these tests carries three bytes. A removed one is reported with value 0,
  // and its data is not looked at.
  const std::size_t n = value == 0 ? 0 : 3;
  visit->seen.push_back({value, *rect, std::string(reinterpret_cast<const char*>(data), n)});
  // A result other than 0 stops the enumeration at this mark.
  return value == visit->stopAt;
}

// Header 0, polylines 1 to 5, end 6.
HGLOBAL FivePolylines() {
  PpBuilder builder(nullptr, 1, 0);
  SetWhitePage(builder);
  for (int16_t i = 0; i < 5; ++i) {
    const PpPoint points[] = {{10, i}, {20, i}, {30, i}};
    // ASSERT cannot be used here, because it returns without a value and this function has to
    // return a handle.
    EXPECT_EQ(AppendPoints(builder, kPpPolyline, kNullPenSlot, points), kPpOk);
  }
  EXPECT_GT(builder.End(), 0u);
  return builder.handle();
}

// Copies the whole global block, so a comparison also notices changes outside the record
// concerned.
std::vector<uint8_t> Snapshot(HGLOBAL block) {
  GlobalLockPtr<uint8_t> lock(block);
  return std::vector<uint8_t>(lock.get(), lock.get() + GlobalSize(block));
}

const uint8_t kXyz[] = {'x', 'y', 'z'};

}  // namespace

TEST(PagePictureMarks, AddedMarksAreEnumeratedAndDrawn) {
  HGLOBAL picture = FivePolylines();
  ASSERT_EQ(PpAddMark(picture, 7, {60, 60, 80, 80}, kXyz, 3, DrawMark), 0);
  ASSERT_EQ(PpAddMark(picture, 8, {100, 100, 90, 90}, kXyz, 3, DrawMark), 0);
  EXPECT_TRUE(PpGuardOk(picture));

  MarkVisit all;
  EXPECT_EQ(PpEnumMarks(&all, picture, 0, VisitMark, &g_drawn), -1);
  ASSERT_EQ(all.seen.size(), 2u);
  EXPECT_EQ(all.seen[0].value, 7);
  EXPECT_EQ(all.seen[0].data, "xyz");
  EXPECT_EQ(all.seen[1].rect, (PpRect{90, 90, 100, 100}));  // normalised
  MarkVisit stop;
  stop.stopAt = 8;
  // The result is the ordinal of the mark that stopped the enumeration, not its value 8; -1 means
  // that none did.
  EXPECT_EQ(PpEnumMarks(&stop, picture, 0, VisitMark, &g_drawn), 7);
  MarkVisit later;
  // Starting at ordinal 7 passes over the first mark, which is at 6.
  EXPECT_EQ(PpEnumMarks(&later, picture, 7, VisitMark, &g_drawn), -1);
  EXPECT_EQ(later.seen.size(), 1u);

  g_drawn.clear();
  Bundles bundles;
  Canvas canvas(200, 200);
  EXPECT_EQ(PlayInto(canvas, picture, bundles), 0);
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].value, 7);
  EXPECT_EQ(g_drawn[0].data, "xyz");
  EXPECT_EQ(canvas.at(70, 70), RGB(0, 0, 0));
  PpFreePicture(picture, kPpScreen);
}

// A refused removal returns -1 and changes no byte. A removed mark stays in place as a record with
// value 0 and an empty rectangle, so it is still enumerated but no longer drawn, and later
// ordinals do not move.
TEST(PagePictureMarks, RemovingLeavesOtherRecordsAloneAndSilencesTheMark) {
  HGLOBAL picture = FivePolylines();
  ASSERT_EQ(PpAddMark(picture, 7, {60, 60, 80, 80}, kXyz, 3, DrawMark), 0);
  const std::vector<uint8_t> before = Snapshot(picture);
  EXPECT_EQ(PpRemoveMark(picture, 5, kPpScreen, nullptr), -1);  // a polyline
  EXPECT_EQ(PpRemoveMark(picture, 0, kPpScreen, nullptr), -1);  // the header
  EXPECT_EQ(PpRemoveMark(picture, 99, kPpScreen, nullptr), -1);
  EXPECT_EQ(Snapshot(picture), before);

  EXPECT_EQ(PpRemoveMark(picture, 6, kPpScreen, nullptr), 6);
  MarkVisit visit;
  EXPECT_EQ(PpEnumMarks(&visit, picture, 0, VisitMark, &g_drawn), -1);
  ASSERT_EQ(visit.seen.size(), 1u);
  EXPECT_EQ(visit.seen[0].value, 0);
  EXPECT_EQ(visit.seen[0].rect, (PpRect{0, 0, 0, 0}));
  g_drawn.clear();
  Bundles bundles;
  Canvas canvas(200, 200);
  EXPECT_EQ(PlayInto(canvas, picture, bundles), 0);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(canvas.at(70, 70), kWhite);
  PpFreePicture(picture, kPpScreen);
}

TEST(PagePictureMarks, AMarkTakesANewRectangleAndDataOfItsOwnLengthOnly) {
  HGLOBAL picture = FivePolylines();
  ASSERT_EQ(PpAddMark(picture, 7, {60, 60, 80, 80}, kXyz, 3, DrawMark), 0);
  const std::vector<uint8_t> before = Snapshot(picture);
  // The fourth byte is there so that the call with the wrong length still points at enough data.
  const uint8_t abc[] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(PpSetMark(picture, 6, {1, 2, 3, 4}, abc, 4), -1);  // another length
  EXPECT_EQ(PpSetMark(picture, 5, {1, 2, 3, 4}, abc, 3), -1);  // a polyline
  EXPECT_EQ(Snapshot(picture), before);

  // The rectangle and the bytes are replaced, while the value 7 given when the mark was added
  // stays.
  EXPECT_EQ(PpSetMark(picture, 6, {1, 2, 3, 4}, abc, 3), 6);
  MarkVisit visit;
  PpEnumMarks(&visit, picture, 0, VisitMark, &g_drawn);
  ASSERT_EQ(visit.seen.size(), 1u);
  EXPECT_EQ(visit.seen[0].value, 7);
  EXPECT_EQ(visit.seen[0].rect, (PpRect{1, 2, 3, 4}));
  EXPECT_EQ(visit.seen[0].data, "abc");
  PpFreePicture(picture, kPpScreen);
}

TEST(PagePictureText, TextRecordsAreEnumeratedFromTheFirstOrdinal) {
  struct Text {
    std::string chars;
    int count;
    int textCount;
  };
  // The visitor captures nothing, so it can be passed as a plain function; a static vector is
  // reachable without a capture. It must be cleared between enumerations.
  static std::vector<Text> seen;
  const auto visit = [](void* stopAt, const PpRect*, const char* chars, int count, int textCount) {
    seen.push_back({std::string(chars, static_cast<std::size_t>(count)), count, textCount});
    return seen.back().chars == *static_cast<std::string*>(stopAt) ? 1 : 0;
  };
  std::string stopAt = "none";

  HGLOBAL none = FivePolylines();
  EXPECT_EQ(PpEnumText(&stopAt, none, 0, visit), -1);
  EXPECT_TRUE(seen.empty());
  PpFreePicture(none, kPpScreen);

  PpBuilder builder(nullptr, 1, 0);
  const uint8_t abc[] = {'a', 'b', 'c'};
  const uint8_t de[] = {'d', 'e'};
  // The payload of a rotated text has further fields before its characters; they are left zero
  // here, and the two characters follow them.
  std::vector<uint8_t> rotated(kPpRotatedTextCharsOffset - kPpTextCharsOffset, 0);
  rotated.insert(rotated.end(), {'f', 'g'});
  ASSERT_EQ(builder.Append(kPpText, 1, {0, 0, 10, 10}, abc), kPpOk);              // ordinal 1
  ASSERT_EQ(builder.Append(kPpRectangleOutline, 12, {0, 0, 10, 10}, {}), kPpOk);  // 2
  ASSERT_EQ(builder.Append(kPpText, 1, {0, 0, 10, 10}, de), kPpOk);               // 3
  ASSERT_EQ(builder.Append(kPpRotatedText, 1, {0, 0, 10, 10}, rotated), kPpOk);   // 4
  ASSERT_GT(builder.End(), 0u);
  HGLOBAL picture = builder.handle();

  EXPECT_EQ(PpEnumText(&stopAt, picture, 0, visit), -1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].chars, "abc");  // the padding byte is not a character
  EXPECT_EQ(seen[1].chars, "de");
  EXPECT_EQ(seen[2].chars, "fg");
  EXPECT_EQ(seen[2].textCount, 2);
  seen.clear();
  stopAt = "fg";
  // Ordinal 2 is a rectangle, so the first text found is at 3, and the stop at "fg" returns 4.
  EXPECT_EQ(PpEnumText(&stopAt, picture, 2, visit), 4);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].chars, "de");
  // The count takes in the text before the starting ordinal: "abc" is 0, so "de" is 1 even when it
  // is the first one visited.
  EXPECT_EQ(seen[0].textCount, 1);
  seen.clear();
  PpFreePicture(picture, kPpScreen);
}

TEST(PagePictureMarks, RemovingAMarkOnTheScreenRepaintsItsRectangle) {
  HWND view = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(view, nullptr);
  // Clears the area that a new window has to paint, so a later update rectangle can only come from
  // removing a mark.
  ValidateRect(view, nullptr);
  HGLOBAL picture = FivePolylines();
  ASSERT_EQ(PpAddMark(picture, 7, {60, 70, 80, 90}, kXyz, 3, DrawMark), 0);
  EXPECT_EQ(PpRemoveMark(picture, 6, kPpPrinter, view), 6);  // not the screen: nothing to repaint
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(view, &update, FALSE));
  // The removed mark still holds ordinal 6, so this one gets 7.
  ASSERT_EQ(PpAddMark(picture, 7, {60, 70, 80, 90}, kXyz, 3, DrawMark), 0);
  EXPECT_EQ(PpRemoveMark(picture, 7, kPpScreen, view), 7);
  ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
  EXPECT_LE(update.left, 60);
  EXPECT_LE(update.top, 70);
  // The repainted area must reach at least one pixel past the mark's right and bottom edges, 80
  // and 90.
  EXPECT_GE(update.right, 81);
  EXPECT_GE(update.bottom, 91);
  DestroyWindow(view);
  PpFreePicture(picture, kPpScreen);
}
