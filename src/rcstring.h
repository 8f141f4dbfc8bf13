// The viewer's string table for code that has no resources: the native
// tools and tests show exactly the texts the viewer loads, because both come
// from the one table in res/brisel.rc.
#pragma once

#include <string>

// The text of string `id`; an empty text for an id the table lacks.
const char* RcString(int id);

// String `id` with its "%d" replaced by `number`, and a second "%d" by
// `second`.
std::string RcStringNumber(int id, int number);
std::string RcStringNumbers(int id, int number, int second);
