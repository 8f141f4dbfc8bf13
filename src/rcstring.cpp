/*
 * Finds texts by a linear search of a compiled-in table and fills in their numbers, the two-number
 * form building on the one-number form.
 */
#include "src/rcstring.h"

#include <iterator>

#include "res/resource.h"

namespace {

struct Row {
  int id;
  const char* text;
};

constexpr Row kStrings[] = {
#include "rcstrings.inc"
};

}  // namespace

const char* RcString(int id) {
  for (const Row& row : kStrings) {
    if (row.id == id) return row.text;
  }
  return "";
}

std::string RcStringNumber(int id, int number) {
  std::string text = RcString(id);
  if (size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

std::string RcStringNumbers(int id, int number, int second) {
  // This uses up the first "%d", so the search below meets the second: "%d-%d" with 3 and 9
  // becomes "3-%d", then "3-9".
  std::string text = RcStringNumber(id, number);
  if (size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(second));
  return text;
}
