/*
 * Turns one script line into a ScriptOp or returns the reason it cannot. ParseScriptLine parses
 * the JSON, uses the operation's name to decide which keys are allowed, and fetches the values
 * through a Reader. The Reader keeps the first problem it meets and answers later requests with
 * empty values, so fields can be read in a row and the problem returned at the end. The ScriptOp
 * is meaningful only if the returned text is empty.
 */
#include "tools/anttool/script.h"

#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// UTF-8 from the JSON reader back to the single bytes the file holds.
bool ToBytes(const std::string& utf8, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Without the cast a plain char may be negative and would pass the test below as ASCII.
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // The lead bytes C2 and C3 cover U+0080 to U+00FF. For C3 A9 the low two bits of C3 give C0,
      // the low six of A9 give 29, and together they make the byte E9. Any other lead byte means a
      // character that does not fit.
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

// Holds a reference, so the parsed JSON must outlive the Reader.
struct Reader {
  const Json& j;
  std::string problem;

  bool has(const char* key) const { return j.contains(key); }
  uint16_t number(const char* key, long low, long high) {
    if (!problem.empty()) return 0;
    if (!has(key) || !j[key].is_number_integer()) {
      problem = std::string("\"") + key + "\" must be a whole number";
      return 0;
    }
    const long v = j[key].get<long>();
    if (v < low || v > high) {
      problem = std::string("\"") + key + "\" must lie between " + std::to_string(low) + " and " +
                std::to_string(high);
      return 0;
    }
    // Loses nothing, because the bounds the callers pass lie within 0 to 65535.
    return static_cast<uint16_t>(v);
  }
  std::string text(const char* key) {
    std::string out;
    if (!problem.empty()) return out;
    if (!has(key) || !j[key].is_string())
      problem = std::string("\"") + key + "\" must be a string";
    else if (!ToBytes(j[key].get<std::string>(), out))
      problem = std::string("\"") + key + "\" holds a character the viewer cannot keep (above U+00FF)";
    return out;
  }
  bool flag(const char* key) {
    if (!problem.empty()) return false;
    if (!has(key) || !j[key].is_boolean()) {
      problem = std::string("\"") + key + "\" must be true or false";
      return false;
    }
    return j[key].get<bool>();
  }
  void only(std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      // Compares with each allowed key; the first unknown one is reported, unless an earlier
      // problem already stands.
      for (const char* k : keys) known = known || key == k;
      if (!known && problem.empty()) problem = "unknown key \"" + key + "\"";
    }
  }
};

}  // namespace

std::string ParseScriptLine(const std::string& line, ScriptOp& op) {
  // The false turns exceptions off, so malformed text comes back as a discarded value.
  const Json j = Json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "not a JSON object";
  Reader r{j, {}};
  // Clears whatever an earlier line may have left in op, above all the optional fields.
  op = ScriptOp{};
  const std::string name = r.text("op");
  if (!r.problem.empty()) return r.problem;
  // A bad number is only noted here, so for an unknown operation the message about its name comes
  // first.
  op.doc = r.number("doc", 1, 0x7FFF);
  if (name == "add") {
    op.op = ScriptOp::kAdd;
    r.only({"op", "doc", "kind", "page", "y", "name", "menu", "text"});
    const std::string kind = r.text("kind");
    if (r.problem.empty() && kind != "bookmark" && kind != "annotation")
      r.problem = "\"kind\" must be \"bookmark\" or \"annotation\"";
    op.bookmark = kind == "bookmark";
    op.page = r.number("page", 1, 0x7FFF);
    op.y = r.number("y", 0, 0xFFFF);
    // Optional keys are read only when present. A missing name or menu stays unset, which lets the
    // caller tell it from a given value and choose a default.
    if (r.has("name")) op.name = r.text("name");
    if (r.has("menu")) op.menu = r.flag("menu");
    if (r.has("text")) op.text = r.text("text");
  } else if (name == "text" || name == "rename" || name == "menu" || name == "delete") {
    op.op = name == "text"     ? ScriptOp::kText
            : name == "rename" ? ScriptOp::kRename
            : name == "menu"   ? ScriptOp::kMenu
                               : ScriptOp::kDelete;
    // The one key this operation needs besides the common three; delete has none.
    const char* value = name == "text" ? "text" : name == "rename" ? "name" : name == "menu" ? "on" : nullptr;
    if (value)
      r.only({"op", "doc", "mark", value});
    else
      r.only({"op", "doc", "mark"});
    op.mark = r.number("mark", 0, 0xFFFF);
    if (op.op == ScriptOp::kText) op.text = r.text("text");
    if (op.op == ScriptOp::kRename) op.name = r.text("name");
    if (op.op == ScriptOp::kMenu) op.on = r.flag("on");
  } else {
    return "unknown operation \"" + name + "\"";
  }
  return r.problem;
}
