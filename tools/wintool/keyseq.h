// Key sequences of the journey driver, parsed without any Windows header so
// that the parser is tested natively.
//
// A sequence is a list of items separated by blanks:
//   - a key name with optional modifiers and a repeat count: "ctrl+o", "F6",
//     "shift+tab", "pgdn*20", "enter"; a modifier alone ("alt") is a key too;
//   - a single character, typed as it is: "7", "a", "/";
//   - text in single quotes, typed character by character: "'12'" or
//     "'Z:\demo'" (the quotes keep blanks; '' inside stands for one quote).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyStroke {
  int key = 0;  // a virtual-key code; 0 for typed text
  bool ctrl = false, shift = false, alt = false;
  int repeat = 1;
  std::string text;  // the characters to type when key is 0
};

// Parses a sequence; on a malformed one returns nothing and says why.
std::optional<std::vector<KeyStroke>> ParseKeys(std::string_view keys, std::string& error);

// The virtual-key code of a key name ("pgdn", "F6", "o"), or 0.
int KeyCodeOf(std::string_view name);
