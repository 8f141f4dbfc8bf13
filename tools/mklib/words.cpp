/*
 * Splits text into upper-case words and packs stop words into a compact byte table that can be
 * searched without unpacking. BuildStopWordTable writes the table, TableHasStopWord searches it
 * and StopWordsOf turns it back into a set. All three find the pair for length L at byte 4 * (L -
 * 2), so a change of layout must be made in each of them.
 */
#include "tools/mklib/words.h"

#include <algorithm>
#include <map>

#include "tools/mklib/bytes.h"

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string UpperAscii(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

std::vector<TextWord> SplitWords(std::string_view text) {
  std::vector<TextWord> words;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    // The offset refers to the original text, while the copy is in upper case: "The x A-1" gives
    // THE at 0 and A-1 at 6, and drops the single x.
    if (i - start >= 2) words.push_back({start, i - start, UpperAscii(text.substr(start, i - start))});
  }
  return words;
}

StopWordTable BuildStopWordTable(const std::set<std::string>& words) {
  std::map<size_t, std::vector<std::string>> byLength;
  size_t longest = 0;
  for (const std::string& w : words) {
    byLength[w.size()].push_back(w);  // a std::set iterates in ascending byte order
    if (w.size() > longest) longest = w.size();
  }
  StopWordTable table;
  if (longest < 2) return table;
  table.pairCount = static_cast<uint16_t>(longest - 1);
  ByteWriter out;
  // Room for the pairs comes first, as the list offsets count from the start of the table. AN and
  // THE give two pairs, (1, 8) and (1, 10), and 13 bytes in all.
  out.zeros(4u * table.pairCount);
  for (size_t length = 2; length <= longest; ++length) {
    // A length without words gets an empty list here, and so a pair with count 0.
    const auto& list = byLength[length];
    out.patch16(4 * (length - 2), static_cast<uint16_t>(list.size()));
    out.patch16(4 * (length - 2) + 2, static_cast<uint16_t>(out.size()));
    for (const std::string& w : list) out.text(w);
  }
  table.bytes = out.take();
  return table;
}

bool TableHasStopWord(const StopWordTable& table, std::string_view upperTerm) {
  const size_t length = upperTerm.size();
  if (length < 2) return true;
  // The longest listed length is pairCount + 1. An empty table has pairCount 0, so terms of two or
  // more characters stop here before any byte is read.
  if (length > static_cast<size_t>(table.pairCount) + 1) return false;
  ByteReader in(table.bytes);
  const uint16_t count = in.u16(4 * (length - 2));
  const size_t list = in.u16(4 * (length - 2) + 2);
  for (size_t k = 0; k < count && in.ok(); ++k) {
    std::span<const uint8_t> word = in.span(list + k * length, length);
    if (!in.ok()) break;
    // The list ascends in byte order, so once a word starts with a higher byte than the term, no
    // later one can match.
    if (static_cast<uint8_t>(upperTerm[0]) < word[0]) return false;
    if (std::equal(word.begin(), word.end(), upperTerm.begin())) return true;
  }
  return false;
}

std::set<std::string> StopWordsOf(const StopWordTable& table) {
  std::set<std::string> words;
  ByteReader in(table.bytes);
  for (size_t length = 2; length < size_t{table.pairCount} + 2; ++length) {
    const uint16_t count = in.u16(4 * (length - 2));
    const size_t list = in.u16(4 * (length - 2) + 2);
    for (size_t k = 0; k < count; ++k) {
      std::span<const uint8_t> word = in.span(list + k * length, length);
      if (!in.ok()) return words;
      words.emplace(word.begin(), word.end());
    }
  }
  return words;
}
