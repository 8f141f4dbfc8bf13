/*
 * Runs typed field text through FilterFieldText, which first drops characters the field does not
 * allow and then fits the number to its limits. The result carries the text and two flags, one for
 * a changed text and one for a quiet rewrite.
 */
#include "src/fieldflt.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldFilter, KeepsFieldsToTheirCharactersAndRanges) {
  struct Case {
    const char* name;
    const char* typed;
    CharRule chars;
    ValueRule values;
    int minimum, maximum, chapterPages;
    const char* text;
    bool changed, quiet;
  };
  // A chapter page of 40 in a chapter of 12 becomes 12 with only the quiet flag set. A maximum of
  // 0 means no chapter, so 40 stays. In "4x" the letter goes and changed is set, but 4 is not cut
  // to the chapter's 2 in the same call.
  const Case cases[] = {
      {"letter in a page field", "12a", CharRule::kDigits, ValueRule::kRange, 1, 120, 0, "12", true, false},
      {"beyond the page count", "9999", CharRule::kDigits, ValueRule::kRange, 1, 120, 0, "120", true, false},
      {"zero becomes the minimum", "0", CharRule::kDigits, ValueRule::kRange, 1, 120, 0, "1", true, false},
      {"within the range", "57", CharRule::kDigits, ValueRule::kRange, 1, 120, 0, "57", false, false},
      {"eight-bit character in a name", "Note\xE9", CharRule::kSevenBit, ValueRule::kNone, 0, 0, 0, "Note", true,
       false},
      {"seven-bit name", "Note", CharRule::kSevenBit, ValueRule::kNone, 0, 0, 0, "Note", false, false},
      {"chapter page beyond the chapter", "40", CharRule::kDigits, ValueRule::kChapterPage, 0, 3, 12, "12", false,
       true},
      {"chapter page within", "7", CharRule::kDigits, ValueRule::kChapterPage, 0, 3, 12, "7", false, false},
      {"chapter page, no chapter", "40", CharRule::kDigits, ValueRule::kChapterPage, 0, 0, 12, "40", false, false},
      {"chapter page with a letter", "4x", CharRule::kDigits, ValueRule::kChapterPage, 0, 3, 2, "4", true, false},
      {"no rules", "any\xFF", CharRule::kNone, ValueRule::kNone, 0, 0, 0, "any\xFF", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldFilterResult r = FilterFieldText(c.typed, c.chars, c.values, c.minimum, c.maximum, c.chapterPages);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.rewriteQuietly, c.quiet);
  }
  // An empty field stays empty and is not raised to the minimum of 1.
  EXPECT_EQ(FilterFieldText("", CharRule::kDigits, ValueRule::kRange, 1, 9, 0).text, "");
}

}  // namespace
