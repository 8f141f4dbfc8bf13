/*
 * Checks the rules behind the display of marks: sorted lists and menu numbering, the symbols in
 * the page margin, text lines for the list boxes, searching, and print positions. The functions
 * under test take plain records and symbols and return values or change the vector passed in, so
 * no window is needed. The margin tests share a three-symbol page and click on it in sequence,
 * with the selection and the changed flags carried from one click to the next.
 */
#include "src/markview.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using marks::Symbol;

// Copies the name without a terminator and leaves the rest of the field as the record was
// initialized. The name must fit the field; the longest used here has 15 characters.
ant::MarkRecord Record(const char* name, uint16_t page, uint16_t y, uint8_t flags) {
  ant::MarkRecord r;
  r.page = page;
  r.y = y;
  r.flags = flags;
  std::memcpy(r.name.data(), name, std::strlen(name));
  return r;
}

TEST(MarkList, SortsByNameAndNumbersTheMenuItemsFromTheFirstAfterTheSeparator) {
  // The records are given out of name order, and only zulu and Alpha have the menu flag. Sorting
  // and menu numbering therefore both have work to do.
  const marks::MarkList list = marks::BuildList({Record("zulu", 3, 24, marks::kBookmark | marks::kOnMenu),
                                                  Record("Alpha", 1, 12, marks::kOnMenu),
                                                  Record("mike", 2, 36, marks::kBookmark)});
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].page, 1);  // Alpha, mike, zulu
  EXPECT_EQ(list.entries[1].page, 2);
  EXPECT_EQ(list.entries[2].page, 3);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].name, "Alpha");
  // Menu commands run on from 1285 in name order and skip marks that are not on the menu, so zulu
  // gets 1286 although it is the third entry.
  EXPECT_EQ(list.items[0].command, 1285u);
  EXPECT_EQ(list.items[1].command, 1286u);
  // A slot is the position in the menu counted from 1. Four commands and a separator take 1 to 5,
  // so the first mark has slot 6; 0 means not on the menu.
  EXPECT_EQ(list.entries[0].slot, 6);
  EXPECT_EQ(list.entries[1].slot, 0);
  EXPECT_EQ(list.entries[2].slot, 7);

  // The second item reaches the second mark on the menu; others beep.
  auto target = marks::MenuCommandTarget(list, 1286);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->page, 3);
  EXPECT_EQ(target->y, 24);
  // 1284 lies just before the first mark's command and 1287 just after the last one's, so both
  // edges of the range are tried.
  for (unsigned command : {1284u, 1287u, 1300u}) EXPECT_FALSE(marks::MenuCommandTarget(list, command)) << command;
}

TEST(MarkList, AFileWithMoreMenuMarksThanTheMenuHoldsKeepsTheRestOffIt) {
  std::vector<ant::MarkRecord> records;
  for (int k = 0; k < 40; ++k) {
    char name[8];
    // The two-digit number makes name order equal creation order, so entry 24 is m24 and entry 25
    // is m25.
    std::snprintf(name, sizeof name, "m%02d", k);
    records.push_back(Record(name, 1, static_cast<uint16_t>(12 * (k + 1)), marks::kOnMenu));
  }
  const marks::MarkList list = marks::BuildList(records);
  ASSERT_EQ(list.items.size(), 25u);  // the four commands, the separator and 25 marks
  // The last of 25 items has command 1285 + 24 = 1309, and its slot is 6 + 24 = 30.
  EXPECT_EQ(list.items.back().command, 1309u);
  EXPECT_TRUE(list.onMenuSkipped);
  EXPECT_EQ(list.entries[24].slot, 30);
  // The first mark that no longer fits gets slot 0, as if it were not on the menu.
  EXPECT_EQ(list.entries[25].slot, 0);
  EXPECT_TRUE(list.entries[25].flags & marks::kOnMenu);  // the file's flag is kept
}

TEST(MarkList, TheSelectionDecidesTheMarkCommands) {
  struct Case {
    int kind;
    // What may be done with the selected symbol: a question mark allows a new annotation or
    // bookmark, an annotation can be opened, and a bookmark can only be deleted.
    bool annotate, add, del;
  } cases[] = {{marks::kNone, false, false, false},
               {marks::kAnnotation, true, false, false},
               {marks::kBookmarkKind, false, false, true},
               {marks::kQuestion, true, true, false}};
  for (const Case& c : cases) {
    const marks::CommandStates s = marks::CommandsFor(c.kind);
    EXPECT_EQ(s.annotate, c.annotate) << c.kind;
    EXPECT_EQ(s.addBookmark, c.add) << c.kind;
    EXPECT_EQ(s.deleteBookmark, c.del) << c.kind;
  }
}

TEST(MarkSymbols, ClicksSnapToTheCellGrid) {
  struct Case {
    // A click goes to a multiple of the cell size s. A remainder of exactly half a cell goes down:
    // 30 gives 24 with cells of 12, and 120 gives 96 with cells of 48. A click near the top is
    // raised to the first multiple, so 3 gives 12 and not 0.
    int y, s, snapped;
  } cases[] = {{17, 12, 12}, {23, 12, 24}, {3, 12, 12}, {12, 12, 12}, {30, 12, 24}, {35, 12, 36},
               {29, 12, 24}, {5, 3, 3},    {100, 48, 96}, {120, 48, 96}};
  for (const Case& c : cases) EXPECT_EQ(marks::SnapToCell(c.y, c.s), c.snapped) << c.y << " " << c.s;
  // The cell is centred on y: 24 - 6 = 18 to 30. With an odd size the half is rounded down, so a
  // cell of 9 runs from 24 - 4 = 20 to 29.
  EXPECT_EQ(marks::SymbolCell(24, 12), (marks::Box{0, 18, 12, 30}));
  EXPECT_EQ(marks::SymbolCell(24, 9), (marks::Box{0, 20, 9, 29}));
  const auto bytes = marks::EncodeSymbol({1, 1, 36, 5, 1, 7});
  const marks::SymbolData back = marks::DecodeSymbol(bytes);
  EXPECT_EQ(back.added, 1);
  EXPECT_EQ(back.y, 36);
  EXPECT_EQ(back.flags, 5);
  EXPECT_EQ(back.kind, 1);
  EXPECT_EQ(back.slot, 7);
  // Four bytes are too few for a symbol. Decoding then yields y -1, the same value that an
  // unplaced question mark has.
  EXPECT_EQ(marks::DecodeSymbol(std::span<const uint8_t>(bytes.data(), 4)).y, -1);
}

// A page with a bookmark at 24, an annotation at 48 and its question mark.
std::vector<Symbol> Page() {
  // The tests rely on this order: index 0 is the bookmark, 1 the annotation and 2 the question
  // mark.
  std::vector<Symbol> page(3);
  page[0].data = {0, 0, 24, marks::kBookmark, marks::kBookmarkKind, 0};
  page[1].data = {0, 0, 48, 0, marks::kAnnotation, 0};
  page[2].data = {0, 0, -1, 0, marks::kQuestion, 0};
  // A negative y means not placed yet, and such a symbol gets a cell of its own kind instead of
  // one computed from y.
  for (Symbol& s : page) s.cell = s.data.y < 0 ? marks::UnplacedCell(12) : marks::SymbolCell(s.data.y, 12);
  return page;
}

// Clears the changed flags between clicks, so that a later check sees only what the next click
// changed.
void Settle(std::vector<Symbol>& page) {
  for (Symbol& s : page) s.changed = false;
}

TEST(MarkSymbols, AClickPlacesTheQuestionMarkAndASecondTakesItAway) {
  std::vector<Symbol> page = Page();
  // No symbol stands at 72, so the click moves the question mark there and selects it.
  marks::ClickOutcome o = marks::MarginClick(page, {.y = 72});
  EXPECT_EQ(o.kind, marks::kQuestion);
  EXPECT_TRUE(o.placed);
  EXPECT_EQ(page[2].data.y, 72);
  EXPECT_EQ(page[2].data.selected, 1);
  // The cell must move along with y, since the two are stored separately.
  EXPECT_EQ(page[2].cell, marks::SymbolCell(72, 12));
  EXPECT_TRUE(page[2].changed);
  EXPECT_FALSE(page[0].changed);
  Settle(page);

  // A plain click on the selected question mark takes the selection away, and the outcome names no
  // kind.
  o = marks::MarginClick(page, {.y = 72});
  EXPECT_EQ(o.kind, marks::kNone);
  EXPECT_TRUE(o.cleared);
  EXPECT_EQ(page[2].data.selected, 0);

  // Clicked again it comes back where it was.
  o = marks::MarginClick(page, {.y = 72});
  EXPECT_EQ(o.kind, marks::kQuestion);
  EXPECT_TRUE(o.placed);
  EXPECT_EQ(page[2].data.selected, 1);
}

TEST(MarkSymbols, ClickingASymbolSelectsItAndHidesTheQuestionMark) {
  std::vector<Symbol> page = Page();
  marks::MarginClick(page, {.y = 72});
  Settle(page);
  marks::ClickOutcome o = marks::MarginClick(page, {.y = 24});
  EXPECT_EQ(o.kind, marks::kBookmarkKind);
  EXPECT_FALSE(o.placed);
  EXPECT_EQ(page[0].data.selected, 1);
  EXPECT_EQ(page[2].data.selected, 0);
  // The question mark was selected before this click, so losing the selection has to flag it as
  // changed as well.
  EXPECT_TRUE(page[2].changed);
  Settle(page);

  // Another symbol takes the selection; the first one loses it.
  o = marks::MarginClick(page, {.y = 48});
  EXPECT_EQ(o.kind, marks::kAnnotation);
  EXPECT_EQ(page[0].data.selected, 0);
  EXPECT_EQ(page[1].data.selected, 1);
}

TEST(MarkSymbols, ADoubleClickNotesTheKindOfWhatTheFirstClickSelected) {
  struct Case {
    int y;
    int kind;
  } cases[] = {{24, marks::kBookmarkKind}, {48, marks::kAnnotation}, {96, marks::kQuestion}};
  for (const Case& c : cases) {
    std::vector<Symbol> page = Page();
    marks::MarginClick(page, {.y = c.y});
    // Without the doubleClick flag a second click on the same place would clear the selection, as
    // the question mark test above shows. With it the selection holds and its kind is reported.
    const marks::ClickOutcome o = marks::MarginClick(page, {.y = c.y, .doubleClick = true});
    EXPECT_EQ(o.kind, c.kind) << c.y;
    EXPECT_FALSE(o.cleared) << c.y;
  }
}

}  // namespace

namespace {

TEST(MarkLists, TheMarksListShowsNameStarKindAndPageInNameOrder) {
  const marks::MarkList list = marks::BuildList(
      {Record("Wiring", 3, 120, 0), Record("Intro", 12, 24, marks::kBookmark | marks::kOnMenu)});
  // The name is padded to 16 columns and the star takes the 17th, which stays blank for a mark
  // that is not on the menu. Page numbers are right-aligned, so 12 and 3 end in the same column.
  EXPECT_EQ(marks::MarkLine(Record("Intro", 12, 24, marks::kBookmark | marks::kOnMenu)),
            "Intro           *bkmk pg.   12");
  EXPECT_EQ(marks::MarkLine(Record("Wiring", 3, 120, 0)), "Wiring           anno pg.    3");
  EXPECT_EQ(marks::MarkLine(Record("FifteenCharName", 1, 12, 0)).substr(0, 17), "FifteenCharName  ");

  struct Case {
    uint16_t show;
    // Indexes into the sorted entries: 0 is Intro, the bookmark, and 1 is Wiring, the annotation.
    // A show value that is none of the known ones, here 7, shows both.
    std::vector<size_t> entries;
  } cases[] = {{marks::kShowBoth, {0, 1}}, {marks::kShowBookmarks, {0}}, {marks::kShowAnnotations, {1}}, {7, {0, 1}}};
  for (const Case& c : cases) EXPECT_EQ(marks::ShownEntries(list, c.show), c.entries) << c.show;
  EXPECT_EQ(list.entries[1].page, 3);  // Show Annotations goes to page 3
}

TEST(MarkLists, TheImportListHasADocumentLineAndItsAnnotationsButNoBookmarks) {
  std::vector<marks::ImportDocument> docs(3);
  docs[0].record.document = 4;
  std::memcpy(docs[0].record.identity1.data(), "QD-1010", 7);
  std::memcpy(docs[0].record.identity2.data(), "Pump", 4);
  docs[0].marks = {Record("Torque", 7, 36, 0), Record("Stop", 2, 12, marks::kBookmark)};
  docs[1].record.document = 0;  // a free slot
  docs[1].marks = {Record("Lost", 1, 12, 0)};
  docs[2].record.document = 9;
  docs[2].marks = {Record("zeta", 3, 12, 0), Record("Alpha", 5, 48, 0)};
  const std::vector<marks::ImportLine> lines = marks::ImportLines(docs);
  // Document 4 gives its heading and Torque, document 9 its heading and two annotations. The
  // bookmark Stop and the free slot with its mark give nothing.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "* QD-1010\tPump");
  // A heading stands for no mark, so its document is -1; that is how it can be told from the
  // annotation lines.
  EXPECT_EQ(lines[0].document, -1);
  EXPECT_EQ(lines[1].text, "  Torque        anno pg.    7");
  EXPECT_EQ(lines[1].document, 4);
  EXPECT_EQ(lines[1].page, 7);
  EXPECT_EQ(lines[1].y, 36);
  // The annotations of a document are sorted by name, so Alpha comes before zeta although it was
  // given second.
  EXPECT_EQ(lines[3].text.substr(0, 7), "  Alpha");
  EXPECT_EQ(lines[4].y, 12);
}

TEST(MarkLists, FindIgnoresTheCaseOfLettersOnly) {
  const std::string text = "Check the Wiring, then wire it.";
  // The last argument is where the search starts, and the result counts from the start of the
  // text: Wiring begins at 10. From 13 on, the next match is wire at 23.
  EXPECT_EQ(marks::FindText(text, "wir", 0), 10u);
  EXPECT_EQ(marks::FindText(text, "wir", 13), 23u);
  EXPECT_FALSE(marks::FindText(text, "wir", 26));
  // An empty search text is never a match, not even at the start position.
  EXPECT_FALSE(marks::FindText(text, "", 0));
  EXPECT_FALSE(marks::FindText("\xC4pfel", "\xE4", 0));  // only A to Z fold
  // A lone line feed gains a carriage return, while a pair that is already complete is not
  // doubled.
  EXPECT_EQ(marks::WithCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
}

}  // namespace

namespace {

TEST(MarkLists, APrintedAnnotationFillsTheRowsFromTwoOnEachPage) {
  // Lines and pages count from 0, rows from 1. With 60 rows the text uses rows 2 to 60, which
  // makes 59 lines to a page.
  EXPECT_EQ(marks::PrintPageCount(3, 60), 1);
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(marks::PrintPlaceOf(line, 60).page, 0);
    EXPECT_EQ(marks::PrintPlaceOf(line, 60).row, 2 + line);
  }
  EXPECT_EQ(marks::PrintPlaceOf(58, 60).row, 60);  // the 59th line ends the first page
  EXPECT_EQ(marks::PrintPlaceOf(59, 60).page, 1);
  EXPECT_EQ(marks::PrintPlaceOf(59, 60).row, 2);
  EXPECT_EQ(marks::PrintPageCount(59, 60), 1);  // no blank page after it
  EXPECT_EQ(marks::PrintPageCount(60, 60), 2);
  EXPECT_EQ(marks::PrintPageCount(0, 60), 0);
  EXPECT_EQ(marks::PrintPlaceOf(5, 1).page, 5);  // a page of one row still prints
}

}  // namespace
