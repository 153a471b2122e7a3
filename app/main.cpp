/*
 * Starts the program: guards the standard streams, parses the arguments, answers help and version
 * on standard output, and otherwise hands over to the application object, whose Run gives the exit
 * status. A stream or argument error ends it with status 2 before any Qt object exists.
 */
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "standard_streams.h"
#include "updater_app.h"

int main(int argc, char** argv) {
  if (const k5w::FileError error = k5w::GuardStandardStreams(); error.failed()) {
    std::cerr << "k5w-config: " << k5w::kCannotGuardStandardStreams << error.cause << '\n';
    return 2;
  }
  // The program's own name in argv[0] is left out.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::variant<k5w::AppOptions, std::string> parsed = k5w::ParseAppOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << *error << '\n';
    return 2;
  }
  k5w::AppOptions options = std::get<k5w::AppOptions>(parsed);
  k5w::TakeTraceVariable(options, std::getenv(k5w::kTraceVariable));
  // Neither needs a display.
  if (options.help) {
    std::cout << k5w::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << k5w::AppVersionText();
    return 0;
  }
  QApplication application(argc, argv);
  k5w::CUpdaterApp theApp(options);
  return theApp.Run();
}
