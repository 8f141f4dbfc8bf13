/*
 * Passes the arguments after the program name to RunLibsearch and returns its status.
 */
#include <iostream>

#include "tools/libsearch/libsearch.h"

int main(int argc, char** argv) {
  return RunLibsearch(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
