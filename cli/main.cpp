/*
 * Guards the standard streams before anything else uses them, ending with the cause if that fails,
 * then sets up the console and passes arguments and streams to RunK5wctl.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "command.h"
#include "console_setup.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  if (const k5w::FileError error = k5w::GuardStandardStreams(); error.failed()) {
    std::cerr << "k5wctl: " << k5w::kCannotGuardStandardStreams << error.cause << '\n';
    return k5w::cli::kExitDeviceFailure;
  }
  k5w::cli::SetUpConsole();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return k5w::cli::RunK5wctl(arguments, std::cin, std::cout, std::cerr);
}
