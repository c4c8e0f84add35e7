// c64run: see tools/c64run/c64run.h.
#include <iostream>
#include <string>
#include <vector>

#include "tools/c64run/c64run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return c64run::RunC64run(args, std::cout, std::cerr);
}
