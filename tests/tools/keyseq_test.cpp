// The journey driver's key sequences: what a journey writes is what the
// driver presses, and a mistyped sequence stops the journey instead of
// pressing something else.
#include <gtest/gtest.h>

#include <string>

#include "tools/wintool/keyseq.h"

namespace {

// Writes a stroke in a fixed order: modifiers, then the key code or, when the code is 0, the
// quoted text, then the repeat count unless it is 1. So pgdn*20 shows as 34*20.
std::string Show(const KeyStroke& k) {
  std::string s;
  if (k.ctrl) s += "C-";
  if (k.shift) s += "S-";
  if (k.alt) s += "A-";
  s += k.key ? std::to_string(k.key) : "'" + k.text + "'";
  if (k.repeat != 1) s += "*" + std::to_string(k.repeat);
  return s;
}

// Failure and success both come back as a string, which lets one table hold both; strokes are
// separated by one blank.
std::string Parse(const char* keys) {
  std::string error;
  auto strokes = ParseKeys(keys, error);
  if (!strokes) return "error: " + error;
  std::string shown;
  for (const KeyStroke& k : *strokes) shown += (shown.empty() ? "" : " ") + Show(k);
  return shown;
}

// The numbers are Windows virtual key codes. A modifier name standing alone is a key of its own,
// so "alt p" is two strokes, 18 and 80. A character without a key, such as "/", is sent as text
// and cannot take a modifier. Inside quotes a doubled quote stands for one.
TEST(KeySequence, ParsesKeysModifiersRepeatsAndText) {
  struct Case {
    const char* keys;
    const char* strokes;
  } cases[] = {
      {"ctrl+o", "C-79"},
      {"F6", "117"},
      {"f12 F24", "123 135"},
      {"pgdn*20", "34*20"},
      {"shift+tab enter esc", "S-9 13 27"},
      {"ctrl+shift+alt+home*3", "C-S-A-36*3"},
      {"  up   down ", "38 40"},
      {"7 a /", "55 65 '/'"},
      {"alt p", "18 80"},
      {"'12' enter", "'12' 13"},
      {"'Z:\\demo lib' tab", "'Z:\\demo lib' 9"},
      {"'it''s'", "'it's'"},
      {"+", "'+'"},
      {"shift++", "error: unknown key \"+\""},
      {"ctrl+", "error: unknown key \"ctrl+\""},
      {"pgdn*0", "error: bad repeat count in \"pgdn*0\""},
      {"pgdn*1001", "error: bad repeat count in \"pgdn*1001\""},
      {"pgdn*x", "error: bad repeat count in \"pgdn*x\""},
      {"meta+x", "error: unknown modifier \"meta\" in \"meta+x\""},
      {"F25", "error: unknown key \"F25\""},
      {"ctrl+/", "error: unknown key \"/\""},
      {"'open", "error: unterminated quote in \"'open\""},
      {"'a'b", "error: blank expected after quoted text in \"'a'b\""},
      {"   ", "error: no keys given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Parse(c.keys), c.strokes);
  }
}

}  // namespace
