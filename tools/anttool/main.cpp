/*
 * Passes the arguments, without the program name, to RunAnttool.
 */
#include <iostream>

#include "tools/anttool/anttool.h"

int main(int argc, char** argv) {
  return RunAnttool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
