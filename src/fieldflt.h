// The rules that keep a dialog's edit field to digits or to single-byte
// characters and within a numeric range while the user types. Portable;
// EditFieldFilter applies them to a dialog's field.
#pragma once

#include <string>

enum class CharRule { kNone = 0, kSevenBit = 1, kDigits = 2 };
enum class ValueRule { kNone = 0, kRange = 1, kChapterPage = 2 };

struct FieldFilterResult {
  std::string text;       // what the field should hold
  bool changed = false;   // the field must be rewritten (with a beep)
  bool removedLast = false;  // the last character broke the character rule
  bool rewriteQuietly = false;  // the chapter rule rewrites without a beep
};

// `chapterPages` is the number of pages of the chosen chapter (value rule
// 2), or 0 when the chapter is not valid.
FieldFilterResult FilterFieldText(std::string text, CharRule chars, ValueRule values, int minimum, int maximum,
                                  int chapterPages);
