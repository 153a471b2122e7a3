#pragma once

#include <algorithm>
#include <atomic>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

namespace k5w::cli {

enum ExitCode : int {
  kExitOk = 0,
  kExitDeviceFailure = 1,  // no device, a foreign mouse, a command that failed
  kExitBadInput = 2,       // a bad name, value or file; nothing was written
};

// A FILE argument that names standard input or standard output.
inline constexpr std::string_view kStandardStream = "-";

// What a command runs with: where it prints, how, and whether it has been asked to stop.
struct CommandContext {
  std::ostream& out;
  std::ostream& err;
  bool json = false;
  // Set when the user interrupts; only commands that run until stopped look at it.
  const std::atomic<bool>* stopRequested = nullptr;
  // What a FILE of "-" reads.
  std::istream* in = &std::cin;
  // Set by a command once the mouse or the receiver has taken its write; a run that then ends
  // well announces it to the user's other programs.
  bool wrote = false;
};

// One subcommand of k5wctl.
class Command {
 public:
  virtual ~Command() = default;

  virtual std::string_view Name() const = 0;
  virtual std::string_view Arguments() const { return {}; }  // e.g. "FILE", for usage lines
  virtual std::string_view Summary() const = 0;
  // Whether --json gives the command's output as JSON; a command that does not refuses it.
  virtual bool OffersJson() const { return false; }

  // Checks the number of arguments and --json, then runs the command.
  int Run(CommandContext& context, std::span<const std::string> arguments) {
    if (context.json && !OffersJson()) {
      context.err << "k5wctl " << Name() << ": " << Name() << " has no --json output\n";
      return kExitBadInput;
    }
    if (arguments.size() < MinArguments() || arguments.size() > MaxArguments()) {
      context.err << "k5wctl " << Name() << ": usage: k5wctl " << Name()
                  << (Arguments().empty() ? "" : " ") << Arguments() << '\n';
      return kExitBadInput;
    }
    return Execute(context, arguments);
  }

 protected:
  virtual size_t MinArguments() const { return 0; }
  virtual size_t MaxArguments() const { return 0; }
  virtual int Execute(CommandContext& context, std::span<const std::string> arguments) = 0;
};

// Prints "k5wctl: " and each line of the message on the error stream.
inline void PrintError(CommandContext& context, std::string_view message) {
  for (size_t start = 0; start <= message.size();) {
    const size_t end = std::min(message.find('\n', start), message.size());
    context.err << "k5wctl: " << message.substr(start, end - start) << '\n';
    start = end + 1;
  }
}

// Prints the message and returns code, for a command that ends with it.
inline int Fail(CommandContext& context, const std::string& message, int code) {
  PrintError(context, message);
  return code;
}

}  // namespace k5w::cli
