// Keyword entries: cutting an entry into terms and operators, the library's
// stop words, and the positions of an entry's words that the page view
// inverts. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// The Keyword field takes this many characters.
constexpr size_t kKeywordFieldMax = 35;

// The stop-word table of a library: for every length L from 2 to n + 1 a
// pair (count, offset of the list), then the lists of upper-case words of
// that length, back to back, in ascending byte order.
class StopWords {
 public:
  StopWords() = default;
  // `table` as stored (big-endian); `pairs` is n.
  StopWords(std::vector<uint8_t> table, uint16_t pairs) : table_(std::move(table)), pairs_(pairs) {}

  // One-character terms are always stop words. Every list of the table is
  // used, the one for length n + 1 included; a list that runs past the
  // table ends where the table ends.
  bool contains(std::string_view upperTerm) const;

 private:
  std::vector<uint8_t> table_;
  uint16_t pairs_ = 0;
};

enum class TokenKind { kTerm = 1, kOr = 2, kAnd = 3, kEnd = 4, kStopWord = 5 };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string term;     // upper case; empty for operators and the end
  size_t consumed = 0;  // characters from the position asked for
};

// The token at `position` of `text`: "| " is OR and "& " is AND; any other
// run of characters up to a space is a term, upper-cased and otherwise kept
// as typed, or a stop word when the table lists it.
Token NextToken(std::string_view text, size_t position, const StopWords& stopWords);

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters, digits, '-' and '_' make the words that the page view inverts.
bool IsWordChar(char c);

struct WordPosition {
  uint16_t offset = 0;  // from the start of the keyword-list entry
  uint16_t length = 0;
  friend bool operator==(const WordPosition&, const WordPosition&) = default;
};

// A 40th word, or an offset or length of 32766 or more, is more than an
// entry can record.
constexpr size_t kMaxWordPositions = 39;
constexpr uint16_t kMaxPositionValue = 32765;

// The words of an entry that are not stop words, their offsets counted from
// the start of the entry (8 + 4 bytes per position before the text).
// Nothing when the entry has more than an entry can record (error 408).
std::optional<std::vector<WordPosition>> WordPositions(std::string_view text, const StopWords& stopWords);

}  // namespace kw
