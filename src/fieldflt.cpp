/*
 * Checks a field's text after each edit in two stages: the character rule may drop the last
 * character, then the value rule may replace the number. The flags tell the caller how to rewrite
 * the field.
 */
#include "src/fieldflt.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The field as a signed number, when it is one through and through.
bool AsNumber(const std::string& text, long& value) {
  // strtol would end at the terminator of an empty text too, making it pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

std::string Decimal(long value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%ld", value);
  return buffer;
}

}  // namespace

FieldFilterResult FilterFieldText(std::string text, CharRule chars, ValueRule values, int minimum, int maximum,
                                  int chapterPages) {
  FieldFilterResult result;
  if (text.empty()) return result;
  // Typing appends at the end, so only the last character is examined.
  unsigned char last = static_cast<unsigned char>(text.back());
  if ((chars == CharRule::kDigits && (last < '0' || last > '9')) || (chars == CharRule::kSevenBit && last >= 128)) {
    text.pop_back();
    result.changed = true;
    result.removedLast = true;
  }
  if (chars == CharRule::kDigits && values == ValueRule::kRange) {
    long value;
    // The shortened text is tested, so a lone bad character leaves the field empty instead of
    // filling in the minimum. With a minimum of 10, typing "1" gives "10" at once.
    if (AsNumber(text, value)) {
      if (value > maximum) {
        text = Decimal(maximum);
        result.changed = true;
      } else if (value < minimum) {
        text = Decimal(minimum);
        result.changed = true;
      }
    }
  } else if (chars == CharRule::kDigits && values == ValueRule::kChapterPage && !result.changed) {
    long value;
    // Zero is left alone, as is every value when the chapter is not valid.
    if (maximum >= 1 && chapterPages > 0 && AsNumber(text, value) && value > 0 && value > chapterPages) {
      text = Decimal(chapterPages);
      result.rewriteQuietly = true;
    }
  }
  result.text = text;
  return result;
}
