#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/mklib/builder.h"
#include "tools/mklib/typeset.h"

namespace {

// Lines are measured word by word as they grow; every line must still fit
// the text width, no line may end while the next word would have fitted,
// and no word may be lost or altered beyond the printable replacement.
TEST(PageLayout, ParagraphFillsEachLineGreedilyWithinTheTextWidth) {
  std::string error;
  const std::optional<TextMeasure> measure = TextMeasure::Load(BuildOptions{}.afmDir, error);
  ASSERT_TRUE(measure) << error;
  // Words of many lengths, so that line ends fall at many different widths.
  constexpr const char* kWords[] = {"a", "of", "pump", "valve", "bracket", "WW", "torque", "il"};
  std::string text = "interchangeable\tW\x80 ", expected = "interchangeable?W?";
  for (unsigned k = 0; k < 400; ++k) {
    const char* word = kWords[(k * k + k / 3) % std::size(kWords)];
    text += std::string(word) + (k % 5 ? " " : "  ");
    expected += std::string(" ") + word;
  }
  constexpr int32_t kIndent = 300;
  constexpr int32_t kRoom = PageLayout::kRight - PageLayout::kLeft - kIndent;

  PageLayout layout(*measure);
  layout.paragraph(text, kRoman, 100, kIndent);
  const std::vector<TextLine>& lines = layout.pages().at(0).texts;
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(lines[k].text);
    EXPECT_EQ(lines[k].at.x, PageLayout::kLeft + kIndent);
    EXPECT_LE(measure->width(kRoman, 100, lines[k].text), kRoom);
    if (k + 1 < lines.size()) {
      const std::string next = lines[k + 1].text.substr(0, lines[k + 1].text.find(' '));
      EXPECT_GT(measure->width(kRoman, 100, lines[k].text + " " + next), kRoom);
    }
    joined += (k ? " " : "") + lines[k].text;
  }
  EXPECT_EQ(joined, expected);
}

}  // namespace
