#include <iostream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "console_setup.h"

int main(int argc, char** argv) {
  k5w::cli::SetUpConsole();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return k5w::cli::RunK5wctl(arguments, std::cin, std::cout, std::cerr);
}
