/*
 * Builds error box texts by joining pieces and cutting the result to the reporter's lengths.
 */
#include "src/errtext.h"

#include <cstdio>

std::string CutText(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, max));
}

std::string ComposeErrorText(std::string_view message, int line, std::string_view sourcePath) {
  // Cutting the message first keeps a long one from crowding out the line and path.
  std::string text = CutText(message, kErrorMessageMax);
  if (line != 0) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", line);
    text += ", \nLine ";
    text += number;
    text += ", File ";
    text += sourcePath;
  }
  return CutText(text, kErrorTextMax);
}

std::string NameInText(std::string_view text, std::string_view name) {
  std::string out(text);
  // Only the first "%s" is replaced, and percent signs inside the name stay plain text.
  if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
  return CutText(out, kErrorTextMax);
}
