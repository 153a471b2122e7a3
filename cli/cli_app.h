#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace k5w::cli {

// k5wctl: the arguments after the program's name in, the exit code out. Sets up the device
// backend (hardware, or the simulated devices of --simulate) and runs the command; in is what
// a FILE of "-" reads. Output that out did not take fails the run with exit 2 and the cause.
int RunK5wctl(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
              std::ostream& err);

}  // namespace k5w::cli
