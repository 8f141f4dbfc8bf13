/*
 * Supplies the font definitions behind the font table: built-in entries computed from their index,
 * entries read from a mapping value, and the fallback for text without a usable name. A name from
 * another producer is first reduced to a standard font name by searching it for known words, and
 * that name is then looked up by the caller and passed to mappedFont with the value found. The
 * definition also carries a selector, which later tells translateCharacters how to turn the text's
 * bytes into Windows characters. Nothing here keeps state between calls.
 */
#include "cgmint/fontmap.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace cgm {
namespace {

constexpr int16_t kNormalWeight = 400;
constexpr int16_t kBoldWeight = 700;
// Upper bound for weights read from a mapping value.
constexpr int16_t kMaxWeight = 1000;

// Codes 0x80 to 0xFF of Macintosh Roman in the Windows character set; 0x9F
// marks a character the Windows set does not have.
constexpr std::array<uint8_t, 128> kMacToAnsi = {
    0xc4, 0xc5, 0xc7, 0xc9, 0xd1, 0xd6, 0xdc, 0xe1, 0xe0, 0xe2, 0xe4, 0xe3, 0xe5, 0xe7, 0xe9, 0xe8,
    0xea, 0xeb, 0xed, 0xec, 0xee, 0xef, 0xf1, 0xf3, 0xf2, 0xf4, 0xf6, 0xf5, 0xfa, 0xf9, 0xfb, 0xfc,
    0x9f, 0xb0, 0xa2, 0xa3, 0xa7, 0xb7, 0xb6, 0xdf, 0xae, 0xa9, 0x9f, 0xb4, 0xa8, 0xad, 0xc6, 0xd8,
    0xb0, 0xb1, 0xb2, 0xb3, 0xa5, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xaa, 0xba, 0xbd, 0xe6, 0xf8,
    0xbf, 0xa1, 0xac, 0xc3, 0x9f, 0xc5, 0xc6, 0xab, 0xbb, 0x9f, 0x20, 0xc0, 0xc3, 0xd5, 0xce, 0xcf,
    0xad, 0x2d, 0x22, 0x22, 0x60, 0xb4, 0xf7, 0xd7, 0xff, 0x9f, 0x2f, 0xa4, 0x3c, 0x3e, 0xde, 0xdf,
    0x9f, 0xb7, 0x2c, 0x9f, 0x9f, 0xc2, 0xca, 0xc1, 0xcb, 0xc8, 0xcd, 0xce, 0xcf, 0xcc, 0xd3, 0xd4,
    0xf0, 0xd2, 0xda, 0xdb, 0xd9, 0xb9, 0x5e, 0x7e, 0xaf, 0x9f, 0xb7, 0xb0, 0xb8, 0xfd, 0xfe, 0xff,
};

// Cuts a name that is too long to N - 1 characters, so a terminating zero always fits, and clears
// the rest of the array so that no old characters stay behind it.
template <std::size_t N>
void copyName(char (&to)[N], std::string_view from) {
  const std::size_t n = std::min(from.size(), N - 1);
  std::memcpy(to, from.data(), n);
  std::fill(to + n, to + N, '\0');
}

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Reads the fields of a mapping value one after the other.
class FieldReader {
 public:
  // Keeps a view only: the text must outlive the reader and the words it hands out.
  explicit FieldReader(std::string_view text) : text_(text) {}

  // Decimal digits, or `absent` when the field has none.
  int32_t number(int32_t absent) {
    skipBlanks();
    int32_t value = 0;
    bool any = false;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      // The cap is applied at each digit, so the next step reaches 999999 at most and cannot
      // overflow, however many digits follow. The surplus digits are still consumed and do not
      // spill into the next field.
      value = std::min(value * 10 + (text_[pos_++] - '0'), 99999);
      any = true;
    }
    endField();
    // An empty field and a 0 are different: in "700,,SWISS" the second field yields `absent`,
    // while "700,0,SWISS" yields 0.
    return any ? value : absent;
  }

  // Letters only, so a word ends at a digit, blank or punctuation mark; the result is empty when
  // the field does not start with a letter.
  std::string_view word() {
    skipBlanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const std::string_view w = text_.substr(start, pos_ - start);
    endField();
    return w;
  }

  // The last field runs to the end of the text, so a face name may contain blanks and punctuation.
  std::string_view rest() {
    skipBlanks();
    return text_.substr(pos_);
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // A field ends at one punctuation character, which is passed over.
  void endField() {
    // Blanks before the separator belong to the field, and blanks alone also separate: "400 0
    // ROMAN" reads like "400,0,ROMAN". Only one mark is passed over, so two in a row enclose an
    // empty field.
    skipBlanks();
    if (pos_ < text_.size() && std::ispunct(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

uint8_t familyOf(std::string_view w) {
  struct Family {
    std::string_view name;
    uint8_t value;
  };
  static constexpr Family kFamilies[] = {{"DONTCARE", 0},          {"ROMAN", kFamilyRoman},
                                         {"SWISS", kFamilySwiss},   {"MODERN", kFamilyModern},
                                         {"SCRIPT", kFamilyScript}, {"DECORATIVE", kFamilyDecorative}};
  for (const Family& f : kFamilies) {
    if (equalNoCase(w, f.name)) return f.value;
  }
  // An unknown or empty word counts as DONTCARE.
  return 0;
}

uint8_t charsetOf(std::string_view w) {
  if (equalNoCase(w, "OEM")) return kCharsetOem;
  if (equalNoCase(w, "SYMBOL")) return kCharsetSymbol;
  // Any other word, an empty one included, means the ANSI set.
  return kCharsetAnsi;
}

// A family of the standard fonts: words that name it in another producer's
// font names, and its four font names by weight and slant (plain, bold,
// slanted, bold and slanted).
struct StandardFamily {
  // Lower case letters and digits only, as in the key they are searched in. Places a family does
  // not fill are empty views, which containsAny has to pass over.
  std::array<std::string_view, 7> words;
  std::array<std::string_view, 4> fonts;
};

// Tried in order, so that the more particular words come first: a narrow
// sans before the sans, any sans word before the serif words that Hershey
// names also carry ("Simplex Roman" is drawn without serifs).
constexpr StandardFamily kStandardFamilies[] = {
    {{"dingbat"}, {"ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"}},
    {{"symbol", "greek"}, {"Symbol", "Symbol", "Symbol", "Symbol"}},
    {{"chancery", "script", "cursive"},
     {"ZapfChancery-MediumItalic", "ZapfChancery-MediumItalic", "ZapfChancery-MediumItalic",
      "ZapfChancery-MediumItalic"}},
    {{"avantgarde", "centurygothic", "urwgothic"},
     {"AvantGarde-Book", "AvantGarde-Demi", "AvantGarde-BookOblique", "AvantGarde-DemiOblique"}},
    {{"bookman"}, {"Bookman-Light", "Bookman-Demi", "Bookman-LightItalic", "Bookman-DemiItalic"}},
    {{"newcentury", "schlbk", "schoolbook", "c059"},
     {"NewCenturySchlbk-Roman", "NewCenturySchlbk-Bold", "NewCenturySchlbk-Italic", "NewCenturySchlbk-BoldItalic"}},
    {{"palatino", "bookantiqua", "p052"}, {"Palatino-Roman", "Palatino-Bold", "Palatino-Italic", "Palatino-BoldItalic"}},
    {{"chicago"}, {"Chicago", "Chicago", "Chicago", "Chicago"}},
    {{"geneva"}, {"Geneva", "Geneva-Bold", "Geneva", "Geneva-Bold"}},
    {{"monaco"}, {"Monaco", "Monaco", "Monaco", "Monaco"}},
    {{"newyork"}, {"NewYork", "NewYork", "NewYork", "NewYork"}},
    {{"venice"}, {"Venice", "Venice", "Venice", "Venice"}},
    {{"courier", "mono", "typewriter", "fixed"}, {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {{"helveticanarrow", "arialnarrow", "sansnarrow", "condensed"},
     {"Helvetica-Narrow", "Helvetica-Narrow-Bold", "Helvetica-Narrow-Oblique", "Helvetica-Narrow-BoldOblique"}},
    {{"helv", "arial", "sans", "swiss", "simplex", "duplex", "cartographic"},
     {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {{"times", "tmsrmn", "serif", "roman", "complex", "triplex"},
     {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
};
// The sans family is the last row but one, and names of no known family fall back on it. Adding a
// row below it or moving it means changing this index.
constexpr std::size_t kSansFamily = std::size(kStandardFamilies) - 2;

// Looked for independently of the family, so a word may serve both: "Hershey Triplex Roman" finds
// the Times row by "triplex" and is bold by the same word, which gives Times-Bold.
constexpr std::string_view kBoldWords[] = {"bold", "demi", "heavy", "black", "triplex"};
constexpr std::string_view kSlantWords[] = {"italic", "oblique", "slant", "kursiv", "inclined"};

bool containsAny(std::string_view text, std::span<const std::string_view> words) {
  // The test for empty words is essential: find locates an empty string in any text, so the unused
  // places of the first family would match every name.
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return !w.empty() && text.find(w) != std::string_view::npos; });
}

}  // namespace

std::string standardFontName(std::string_view name) {
  // Producers separate the parts of a name with blanks, hyphens, colons or
  // underscores, or not at all, in any case: only letters and digits count.
  std::string key;
  for (char c : name) {
    // Names may come as views of zero-padded arrays; what follows the zero is no part of them.
    if (c == '\0') break;
    if (std::isalnum(static_cast<unsigned char>(c))) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  const StandardFamily* family = &kStandardFamilies[kSansFamily];
  // The first match wins, so the order of the rows decides: "Arial Narrow" contains "arial" too
  // but reaches the narrow row first.
  for (const StandardFamily& f : kStandardFamilies) {
    if (containsAny(key, f.words)) {
      family = &f;
      break;
    }
  }
  const bool bold = containsAny(key, kBoldWords);
  const bool slanted = containsAny(key, kSlantWords);
  // Bold adds 1 and slant adds 2, the order of the fonts array: "Times New Roman Bold Italic"
  // takes place 3, Times-BoldItalic.
  return std::string(family->fonts[(bold ? 1u : 0u) + (slanted ? 2u : 0u)]);
}

// Any index is accepted and clamped to the table. The tens choose the family (Times below 20,
// Helvetica below 30, Courier from there on) and the last digit the style. Index 26 has the digit
// 6 and becomes Helvetica-BoldOblique with the face Helv, weight 700 and no underline; index 14
// becomes an underlined Times-Bold.
FontDefinition builtInFont(int index) {
  FontDefinition f;
  index = std::clamp(index, 0, kLastFontEntry);
  // Among the digits 1 to 8 the even ones are bold, 5 to 8 are slanted, and 3, 4, 7 and 8 are
  // underlined; 0 and 9 are plain like 1.
  const int p = index % 10;
  const bool bold = p == 2 || p == 4 || p == 6 || p == 8;
  const bool slanted = p >= 5 && p <= 8;
  // Times slants in italics and calls its plain face Roman; the other two
  // slant obliquely and leave the plain face unnamed.
  std::string name;
  if (index < 20) {
    name = std::string("Times-") + (bold ? "Bold" : "") + (slanted ? "Italic" : bold ? "" : "Roman");
    copyName(f.face.face, "Tms Rmn");
  } else {
    name = std::string(index < 30 ? "Helvetica" : "Courier") + (bold || slanted ? "-" : "") + (bold ? "Bold" : "") +
           (slanted ? "Oblique" : "");
    copyName(f.face.face, index < 30 ? "Helv" : "Courier");
  }
  copyName(f.name, name);
  f.face.charset = kCharsetAnsi;
  f.face.weight = bold ? kBoldWeight : kNormalWeight;
  f.face.underline = p == 3 || p == 4 || p == 7 || p == 8 ? 1 : 0;
  f.face.italic = slanted ? 1 : 0;
  return f;
}

// The entry for an index that the metafile's FONT LIST does not cover.
FontDefinition unnamedFont() {
  FontDefinition f;
  copyName(f.name, "ROMAN");
  copyName(f.face.face, "ROMAN");
  f.face.charset = kCharsetOem;
  f.face.quality = kQualityDraft;
  return f;
}

// Reads weight, italic, family, character set, selector and face name, in this order; each read
// moves the reader on, so the statements cannot be swapped. "700,1,SWISS,ANSI,0,Arial" gives a
// bold italic Arial of the Swiss family. Both views are copied into the definition and may go away
// afterwards.
FontDefinition mappedFont(std::string_view name, std::string_view value) {
  FontDefinition f;
  copyName(f.name, name);
  FieldReader fields(value);
  f.face.weight = static_cast<int16_t>(std::min<int32_t>(fields.number(kNormalWeight), kMaxWeight));
  f.face.italic = fields.number(0) != 0 ? 1 : 0;
  f.face.pitchAndFamily = familyOf(fields.word());
  f.face.charset = charsetOf(fields.word());
  // Limited before the cast: the reader returns up to 99999, more than 16 bits hold.
  f.selector = static_cast<int16_t>(std::min<int32_t>(fields.number(0), INT16_MAX));
  std::string_view face = fields.rest();
  // A face name that starts with a byte beyond ASCII is not used; Tms Rmn stands in, while the
  // name, weight and slant read so far stay.
  if (!face.empty() && static_cast<unsigned char>(face.front()) >= 0x80) {
    copyName(f.face.face, "Tms Rmn");
    f.selector = kTranslateMacToAnsi;
    return f;
  }
  // A later byte of that kind ends the face name, and the part before it is kept.
  const auto end = std::find_if(face.begin(), face.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  face = face.substr(0, static_cast<std::size_t>(end - face.begin()));
  // Only a value without any face name gets here, since a name with a high first byte has already
  // returned. Courier then replaces the font's name as well as its face, so the requested name is
  // lost.
  if (face.empty()) {
    copyName(f.face.face, "Courier");
    copyName(f.name, "Courier");
    f.selector = kTranslateMacToAnsi;
    return f;
  }
  copyName(f.face.face, face);
  return f;
}

// Makes spellings of a name agree on one key: "Times-Roman" and "TIMES_ROMAN" both become
// "TIMESROMAN". Blanks are kept.
std::string widthTableName(std::string_view fontName) {
  std::string name;
  for (char c : fontName) {
    if (c == '\0') break;
    if (c == '-' || c == '_') continue;
    name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return name;
}

const std::array<uint8_t, 128>& macToAnsiTable() { return kMacToAnsi; }

// Works in place, one byte for one byte, and does nothing for other selectors. It must run once
// per text: many results are 0x80 or above themselves and would be translated again.
void translateCharacters(int16_t selector, std::span<uint8_t> chars) {
  if (selector != kTranslateMacToAnsi && selector != kTranslateHighOnly) return;
  for (uint8_t& c : chars) {
    if (c < 0x80) continue;
    // kTranslateHighOnly uses the table for 0x80 to 0x9F alone; above that it leaves bytes as they
    // are, except that 0xFF becomes a blank.
    if (selector == kTranslateMacToAnsi || c < 0xA0)
      c = kMacToAnsi[c - 0x80u];
    else if (c == 0xFF)
      c = 0x20;
  }
}

}  // namespace cgm
