// The arithmetic of printing: the printer entry, the print dialog's checks
// and chapter lines, the logical page, and the command line's settings.
#include "src/prtcalc.h"

#include <gtest/gtest.h>

namespace {

using prt::PageRange;

TEST(PrinterEntry, SplitsAtCommasSkippingBlanksAfterThem) {
  // The entry has one blank after the first comma and two after the second; neither may end up in
  // a name.
  const prt::PrinterEntry e = prt::SplitPrinterEntry("PDF, wineps.drv,  CUPS:PDF");
  EXPECT_EQ(e.device, "PDF");
  EXPECT_EQ(e.driver, "wineps.drv");
  EXPECT_EQ(e.port, "CUPS:PDF");
  // A port may hold commas of its own; an empty entry names no printer.
  EXPECT_EQ(prt::SplitPrinterEntry("HP,HPPCL,LPT1:,x").port, "LPT1:,x");
  EXPECT_EQ(prt::SplitPrinterEntry("").device, "");
  // The driver name is matched without regard to case and also with its extension; a driver of
  // neither known family gives 0.
  EXPECT_EQ(prt::PrinterFamily("PSCRIPT"), 1);
  EXPECT_EQ(prt::PrinterFamily("hppcl.drv"), 2);
  EXPECT_EQ(prt::PrinterFamily("wineps.drv"), 0);
}

TEST(PrintDialogChecks, PageRangeMessagesInTheirOrder) {
  struct Case {
    const char* what;
    bool all;
    // nullopt stands for a field whose text is not a number.
    std::optional<unsigned> first, last;
    int message;
    bool correctLast;
    PageRange range;
  };
  const Case cases[] = {
      {"all pages", true, std::nullopt, std::nullopt, prt::kOk, false, {1, 300}},
      {"a range", false, 20, 40, prt::kOk, false, {20, 40}},
      {"one page", false, 12, 12, prt::kOk, false, {12, 12}},
      {"not a number", false, std::nullopt, 5, prt::kInvalidPage, false, {}},
      {"last beyond the document is corrected", false, 1, 500, prt::kInvalidPage, true, {}},
      {"last beyond wins over a reversed range", false, 400, 500, prt::kInvalidPage, true, {}},
      {"reversed", false, 20, 10, prt::kInvalidLimit, false, {}},
      {"page 0 names no page", false, 0, 10, prt::kInvalidPage, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The document has 300 pages. A last page of 500 is an invalid page and also asks for the
    // field to be corrected, whereas 20 to 10 lies within the document and is a wrong limit.
    const prt::RangeCheck check = prt::CheckPageRange(c.all, c.first, c.last, 300);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.correctLast, c.correctLast);
    // Rejected rows carry an empty placeholder range, so the range is compared just for accepted
    // ones.
    if (c.message == prt::kOk) {
      EXPECT_EQ(check.range.first, c.range.first);
      EXPECT_EQ(check.range.last, c.range.last);
    }
  }
}

TEST(PrintDialogChecks, Copies) {
  EXPECT_EQ(prt::CheckCopies("1").copies, 1);
  // 32767 is the largest signed 16-bit value; one more is refused, and so is 0. Blanks around the
  // number are accepted.
  EXPECT_EQ(prt::CheckCopies(" 32767 ").copies, 32767);
  for (const char* bad : {"", "0", "32768", "-2", "two", "2x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(prt::CheckCopies(bad).message, prt::kInvalidCopies);
  }
}

TEST(PrintDialogChecks, ChapterEndsAndTheirPrintRanges) {
  // Three chapters; the table of contents follows the last one at page 90
  // and the appendix at page 70.
  const std::vector<prt::Chapter> chapters = {{5, 6}, {20, 22}, {40, 41}};
  // Chapters are counted from 0 here, and the trailing arguments are the page count, the contents
  // page and the appendix page. The first chapter ends at 20 - 1 = 19, whatever parts follow the
  // last one.
  EXPECT_EQ(prt::ChapterEndPage(chapters, 0, 100, 90, 70), 19);
  // The nearer of the two parts wins: the appendix at 70 ends the chapter at 69. Without an
  // appendix the contents at 90 end it at 89.
  EXPECT_EQ(prt::ChapterEndPage(chapters, 2, 100, 90, 70), 69);
  EXPECT_EQ(prt::ChapterEndPage(chapters, 2, 100, 90, 0), 89);
  // Parts before the chapter, or none, leave the page count.
  EXPECT_EQ(prt::ChapterEndPage(chapters, 2, 100, 2, 3), 100);
  // With no contents page the appendix at 70 does not shorten the chapter, although it lies after
  // the chapter's start.
  EXPECT_EQ(prt::ChapterEndPage(chapters, 2, 100, 0, 70), 100);
  // The second line prints from its numbered start to one before the third's.
  EXPECT_EQ(prt::ChapterPrintRange(chapters, 1, 100).first, 22);
  // The third chapter's numbered pages start at 41, so the range runs to 40 and takes in that
  // chapter's header page.
  EXPECT_EQ(prt::ChapterPrintRange(chapters, 1, 100).last, 40);
  EXPECT_EQ(prt::ChapterPrintRange(chapters, 2, 100).last, 100);
}

TEST(PrintPage, LetterSizeInDevicePixels) {
  EXPECT_EQ(prt::LetterPage(300, 300).width, 2550);
  EXPECT_EQ(prt::LetterPage(300, 300).height, 3300);
  // 8.5 inches at 75 dots are 637.5 pixels, and the fraction is dropped. The height uses its own
  // resolution: 11 * 96 = 1056.
  EXPECT_EQ(prt::LetterPage(75, 96).width, 637);
  EXPECT_EQ(prt::LetterPage(75, 96).height, 1056);
}

TEST(PrintSettings, RangesAndCopies) {
  struct Case {
    const char* text;
    std::vector<PageRange> ranges;
    int copies;
  };
  // The document has 10 pages. Settings without a page range mean all of them, and the copies item
  // may stand before or after the ranges.
  const Case cases[] = {
      {"3-5", {{3, 5}}, 1},
      {"1,4,7-9", {{1, 1}, {4, 4}, {7, 9}}, 1},
      {"3-5,2x", {{3, 5}}, 2},
      {"2x,8", {{8, 8}}, 2},
      {"2X", {{1, 10}}, 2},
      {"", {{1, 10}}, 1},
      {" 4 - 6 ", {{4, 6}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<prt::PrintSettings> s = prt::ParsePrintSettings(c.text, 10, &error);
    ASSERT_TRUE(s.has_value()) << error;
    // Stops the row on a wrong count, because the loop below indexes both vectors.
    ASSERT_EQ(s->ranges.size(), c.ranges.size());
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(s->ranges[i].first, c.ranges[i].first);
      EXPECT_EQ(s->ranges[i].last, c.ranges[i].last);
    }
    EXPECT_EQ(s->copies, c.copies);
  }
  // Covers reversed ranges, pages outside 1 to 10, half-open ranges, empty items, zero copies, a
  // second copies item and a wrong separator. Each must give both no settings and an error text.
  for (const char* bad : {"5-3", "0-2", "9-11", "11", "3-", "-3", "a", "3,,4", "0x", "2x,3x", "3-5;2x", "1-2-3"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(prt::ParsePrintSettings(bad, 10, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(PrintCommandLine, ArgumentsOfAPrintingRun) {
  std::string error;
  // No command together with an empty error means that the arguments do not ask for printing,
  // which is not a failure. A malformed print request also returns no command but sets the error.
  EXPECT_FALSE(prt::ParsePrintCommand({}, &error).has_value());
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(prt::ParsePrintCommand({"Z:\\lib", "x"}, &error).has_value());
  EXPECT_TRUE(error.empty());

  // The default printer is expressed as an empty printer name, and the settings are handed on as
  // raw text for ParsePrintSettings.
  auto c = prt::ParsePrintCommand({"-print-to-default", "-print-settings", "3-5,2x", "Z:\\lib", "#2"}, &error);
  ASSERT_TRUE(c.has_value()) << error;
  EXPECT_EQ(c->printer, "");
  EXPECT_EQ(c->settings, "3-5,2x");
  EXPECT_EQ(c->library, "Z:\\lib");
  EXPECT_EQ(c->document, "#2");
  c = prt::ParsePrintCommand({"-print-to", "Office", "Z:\\lib", "102-A"}, &error);
  ASSERT_TRUE(c.has_value()) << error;
  EXPECT_EQ(c->printer, "Office");
  EXPECT_EQ(c->settings, "");

  // Printing needs exactly a library and a document after the options. An empty settings argument
  // is refused here, although ParsePrintSettings accepts empty text as the whole document.
  const std::vector<std::vector<std::string>> bad = {
      {"-print-to-default"},
      {"-print-to-default", "Z:\\lib"},
      {"-print-to"},
      {"-print-to", "Office", "-print-settings"},
      {"-print-to-default", "Z:\\lib", "1", "extra"},
      {"-print-to-default", "-print-settings", "", "Z:\\lib", "1"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.size());
    EXPECT_FALSE(prt::ParsePrintCommand(args, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(PrintCommandLine, DocumentByNumberOrPosition) {
  const std::vector<std::string> numbers = {"102-A ", "205-B", "330"};
  // The result is an index from 0, while "#3" counts from 1, so it gives 2. Numbers are compared
  // without regard to case or surrounding blanks.
  EXPECT_EQ(prt::FindDocument("205-b", numbers), 1u);
  EXPECT_EQ(prt::FindDocument(" 102-A", numbers), 0u);
  EXPECT_EQ(prt::FindDocument("#3", numbers), 2u);
  for (const char* missing : {"999", "#0", "#4", "#", "#x", ""}) {
    SCOPED_TRACE(missing);
    EXPECT_FALSE(prt::FindDocument(missing, numbers).has_value());
  }
}

}  // namespace
