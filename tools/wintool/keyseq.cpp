/*
 * Turns a key sequence into KeyStroke records for a caller to play. ParseKeys walks the text from
 * left to right and hands quoted items to TakeQuoted and the others to ParseItem, which peels off
 * the repeat count, then the modifiers, and looks up what remains with KeyCodeOf. Each stroke ends
 * up with either a virtual-key code or text to type, and the first malformed item abandons the
 * whole sequence with a message in `error`.
 */
#include "tools/wintool/keyseq.h"

#include <cctype>
#include <cstdlib>

namespace {

struct NamedKey {
  const char* name;
  int code;
};

// Virtual-key codes are fixed numbers of the platform; they stand here as
// numbers so that this file needs no Windows header.
constexpr NamedKey kNamedKeys[] = {
    {"backspace", 0x08}, {"bs", 0x08},      {"tab", 0x09},      {"enter", 0x0D},   {"return", 0x0D},
    {"esc", 0x1B},       {"escape", 0x1B},  {"space", 0x20},    {"pgup", 0x21},    {"pageup", 0x21},
    {"prior", 0x21},     {"pgdn", 0x22},    {"pagedown", 0x22}, {"next", 0x22},    {"end", 0x23},
    {"home", 0x24},      {"left", 0x25},    {"up", 0x26},       {"right", 0x27},   {"down", 0x28},
    {"ins", 0x2D},       {"insert", 0x2D},  {"del", 0x2E},      {"delete", 0x2E},  {"shift", 0x10},
    {"ctrl", 0x11},      {"control", 0x11}, {"alt", 0x12},
};

constexpr int kMaxRepeat = 1000;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Reads "'text'" from the front of rest, where '' stands for one quote.
bool TakeQuoted(std::string_view& rest, std::string& text) {
  // Starts past the opening quote, which the caller has already seen. In 'it''s' the doubled quote
  // adds one quote and the search resumes after the pair, giving it's.
  size_t at = 1;
  for (;;) {
    size_t quote = rest.find('\'', at);
    if (quote == std::string_view::npos) return false;
    text.append(rest.substr(at, quote - at));
    if (quote + 1 < rest.size() && rest[quote + 1] == '\'') {
      text += '\'';
      at = quote + 2;
      continue;
    }
    rest.remove_prefix(quote + 1);
    return true;
  }
}

bool ParseItem(std::string_view item, KeyStroke& stroke, std::string& error) {
  std::string_view name = item;
  // A star counts only with something on both sides, so "*" alone is the character itself, and
  // "**3" types it three times because the last star is the one split off.
  if (size_t star = item.rfind('*'); star != std::string_view::npos && star > 0 && star + 1 < item.size()) {
    std::string count(item.substr(star + 1));
    char* end = nullptr;
    long n = std::strtol(count.c_str(), &end, 10);
    // An overflowing count comes back from strtol as the largest or smallest long, so the range
    // test refuses it too.
    if (*end != '\0' || n < 1 || n > kMaxRepeat) {
      error = "bad repeat count in \"" + std::string(item) + "\"";
      return false;
    }
    stroke.repeat = static_cast<int>(n);
    name = item.substr(0, star);
  }
  // Modifiers stand before the key, each followed by '+'; a lone "+" is
  // the plus key itself.
  for (size_t plus; name.size() > 1 && (plus = name.find('+')) != std::string_view::npos && plus + 1 < name.size();) {
    std::string modifier = Lower(name.substr(0, plus));
    if (modifier == "ctrl" || modifier == "control") {
      stroke.ctrl = true;
    } else if (modifier == "shift") {
      stroke.shift = true;
    } else if (modifier == "alt") {
      stroke.alt = true;
    } else {
      error = "unknown modifier \"" + modifier + "\" in \"" + std::string(item) + "\"";
      return false;
    }
    // Dropping only the first '+' lets modifiers pile up: "ctrl+shift+f6" loses "ctrl+", then
    // "shift+", and leaves "f6".
    name.remove_prefix(plus + 1);
  }
  stroke.key = KeyCodeOf(name);
  if (stroke.key) return true;
  // A character without a key code, such as "/", becomes text. With a modifier it is an error,
  // since TypeKeys does not apply modifiers to text.
  if (name.size() == 1 && !stroke.ctrl && !stroke.shift && !stroke.alt) {
    stroke.text = std::string(name);
    return true;
  }
  error = "unknown key \"" + std::string(name) + "\"";
  return false;
}

}  // namespace

int KeyCodeOf(std::string_view name) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // Virtual-key codes of letters and digits equal their uppercase ASCII codes, so "a" and "A"
    // both give 0x41 and neither implies Shift.
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) return c;
    return 0;
  }
  std::string lower = Lower(name);
  for (const NamedKey& key : kNamedKeys) {
    if (lower == key.name) return key.code;
  }
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int n = std::atoi(lower.c_str() + 1);
    // Comparing the number with its own spelling refuses forms like "f06" or "f1x"; "F6" gives
    // 0x70 + 5 = 0x75.
    if (n >= 1 && n <= 24 && std::to_string(n) == lower.substr(1)) return 0x70 + n - 1;
  }
  return 0;
}

std::optional<std::vector<KeyStroke>> ParseKeys(std::string_view keys, std::string& error) {
  std::vector<KeyStroke> strokes;
  std::string_view rest = keys;
  for (;;) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) break;
    KeyStroke stroke;
    if (rest.front() == '\'') {
      if (!TakeQuoted(rest, stroke.text)) {
        error = "unterminated quote in \"" + std::string(keys) + "\"";
        return std::nullopt;
      }
      // Quoted text takes no repeat count, so 'ab'*3 stops here.
      if (!rest.empty() && rest.front() != ' ') {
        error = "blank expected after quoted text in \"" + std::string(keys) + "\"";
        return std::nullopt;
      }
    } else {
      size_t blank = rest.find(' ');
      std::string_view item = rest.substr(0, blank);
      rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank);
      if (!ParseItem(item, stroke, error)) return std::nullopt;
    }
    strokes.push_back(stroke);
  }
  if (strokes.empty()) {
    error = "no keys given";
    return std::nullopt;
  }
  return strokes;
}
