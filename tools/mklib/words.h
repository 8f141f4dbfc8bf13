// The word rules of the keyword indexes: which characters make words, how
// words are normalised, and the stop-word table that leaves words out.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Letters, digits, '-' and '_' make words; everything else separates them.
bool IsWordChar(char c);
std::string UpperAscii(std::string_view s);

// A word of a text: a run of two or more word characters.
struct TextWord {
  size_t offset;
  size_t length;
  std::string upper;
};

std::vector<TextWord> SplitWords(std::string_view text);

// The longest term the indexes hold: longer ones could not be typed into the
// keyword field, which takes 35 characters.
constexpr size_t kMaxTermLength = 35;

// The stop-word table of the master index: for every length L from 2 to n+1 a
// pair (count, offset of the list), then the lists of upper-case words of that
// length without terminators, in ascending byte order.
struct StopWordTable {
  std::vector<uint8_t> bytes;
  uint16_t pairCount = 0;  // n; 0 when there are no stop words
};

StopWordTable BuildStopWordTable(const std::set<std::string>& words);

// The words a table lists, read with bounded reads; an entry that lies
// outside the table ends the reading.
std::set<std::string> StopWordsOf(const StopWordTable& table);

// The viewer's test on a loaded table: one-character terms are always stop
// words; otherwise the lists of the term's length are scanned in order.
bool TableHasStopWord(const StopWordTable& table, std::string_view upperTerm);
