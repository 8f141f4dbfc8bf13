/*
 * Cuts keyword text in two ways: NextToken splits at spaces into terms and operators, while
 * WordPositions splits at non-word characters and records where the words lie. Both upper-case a
 * word and drop or mark it by asking StopWords, which searches a big-endian table by word length.
 */
#include "src/kwparse.h"

#include "src/bereader.h"

namespace kw {

bool StopWords::contains(std::string_view term) const {
  const size_t length = term.size();
  // This also catches the empty term, so length - 2 below cannot wrap.
  if (length < 2) return true;
  if (length - 2 >= pairs_) return false;
  BeReader r(table_);
  // A pair takes 4 bytes, so length 4 has its pair at byte 8.
  r.seek(4 * (length - 2));
  const uint16_t count = r.u16();
  const uint16_t list = r.u16();
  if (!r.ok()) return false;
  r.seek(list);
  for (size_t k = 0; k < count && r.ok(); ++k) {
    const size_t at = r.position();
    r.skip(length);
    if (!r.ok()) break;
    const uint8_t* word = table_.data() + at;
    const uint8_t first = static_cast<uint8_t>(UpperAscii(term[0]));
    // The ascending order lets the search stop once the first letters have passed the term's.
    if (first < word[0]) return false;
    if (first != word[0]) continue;
    size_t i = 1;
    while (i < length && static_cast<uint8_t>(UpperAscii(term[i])) == word[i]) ++i;
    if (i == length) return true;
  }
  return false;
}

Token NextToken(std::string_view text, size_t position, const StopWords& stopWords) {
  size_t at = position;
  while (at < text.size() && text[at] == ' ') ++at;
  Token token;
  if (at >= text.size()) {
    token.consumed = at - position;
    return token;
  }
  // An operator needs the space after it: "&x" is a term, and a lone "|" at the end of the text
  // comes out as a one-character stop word.
  if ((text[at] == '|' || text[at] == '&') && at + 1 < text.size() && text[at + 1] == ' ') {
    token.kind = text[at] == '|' ? TokenKind::kOr : TokenKind::kAnd;
    token.consumed = at + 2 - position;
    return token;
  }
  size_t end = at;
  while (end < text.size() && text[end] != ' ') token.term += UpperAscii(text[end++]);
  token.consumed = end - position;
  token.kind = stopWords.contains(token.term) ? TokenKind::kStopWord : TokenKind::kTerm;
  return token;
}

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::optional<std::vector<WordPosition>> WordPositions(std::string_view text, const StopWords& stopWords) {
  std::vector<WordPosition> words;
  size_t at = 0;
  while (at < text.size()) {
    if (!IsWordChar(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    std::string upper;
    while (end < text.size() && IsWordChar(text[end])) upper += UpperAscii(text[end++]);
    if (stopWords.contains(upper)) {
      // The character after a stop word is a separator or the end.
      at = end + 1;
      continue;
    }
    // Checked before the casts to 16 bits below, which would cut larger values.
    if (words.size() == kMaxWordPositions || at > kMaxPositionValue || end - at > kMaxPositionValue)
      return std::nullopt;
    words.push_back({static_cast<uint16_t>(at), static_cast<uint16_t>(end - at)});
    at = end;
  }
  // The shift depends on the final word count, so it is added last. Without stop words, "red fox"
  // has offsets 0 and 4, which become 16 and 20.
  const size_t before = 8 + 4 * words.size();
  for (WordPosition& w : words) {
    if (w.offset + before > kMaxPositionValue) return std::nullopt;
    w.offset = static_cast<uint16_t>(w.offset + before);
  }
  return words;
}

}  // namespace kw
