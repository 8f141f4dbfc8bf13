// The operations of an anttool script: one JSON object a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ScriptOp {
  enum Kind { kAdd, kText, kRename, kMenu, kDelete } op = kAdd;
  uint16_t doc = 0;
  bool bookmark = true;  // add: "kind"
  uint16_t page = 0, y = 0;
  std::optional<std::string> name;  // add: the default name when absent
  std::optional<bool> menu;         // add: the header's default when absent
  std::string text;
  uint16_t mark = 0;  // the mark's index in its document's array
  bool on = false;    // menu
};

// Parses one line. An empty text, else what is wrong with it. Texts are the
// viewer's single bytes: characters above U+00FF are refused.
std::string ParseScriptLine(const std::string& line, ScriptOp& op);
