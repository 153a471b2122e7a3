#include "cli_app.h"

#include "command_list.h"
#include "global_options.h"
#include "help_text.h"
#include "hidapi_backend.h"
#include "simulated_devices.h"
#include "tracing_backend.h"

namespace k5w::cli {

namespace {
// Runs the command on the backend, with its traffic traced to the error stream on --trace.
int RunOn(HidBackend& backend, Command& command, const GlobalOptions& options, std::ostream& out,
          std::ostream& err) {
  CommandContext context{out, err, options.json};
  TransferTrace::LineSink traceSink;
  if (options.trace) {
    // Flushed line by line, so that a trace ends with the last transfer even if k5wctl is killed.
    traceSink = [&err](const std::string& line) { err << line << std::endl; };
  }
  const InstalledBackend installed(backend, std::move(traceSink));
  return command.Run(context, options.arguments);
}

int RunCommand(Command& command, const GlobalOptions& options, std::ostream& out,
               std::ostream& err) {
  if (!options.simulate) {
    HidapiBackend backend;
    return RunOn(backend, command, options, out, err);
  }
  SimulatedDevices devices(*options.simulate);
  const int code = RunOn(devices.backend(), command, options, out, err);
  if (!devices.Save()) {
    err << "k5wctl: cannot keep the simulated devices' state in " << devices.statePath().string()
        << '\n';
  }
  return code;
}
}  // namespace

int RunK5wctl(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const Parsed<GlobalOptions> parsed = ParseGlobalOptions(arguments);
  if (const InputError* error = ErrorOf(parsed)) {
    err << "k5wctl: " << error->text << '\n';
    return kExitBadInput;
  }
  const GlobalOptions& options = std::get<GlobalOptions>(parsed);
  if (options.help) {
    out << HelpText();
    return kExitOk;
  }
  if (options.version) {
    out << VersionLine();
    return kExitOk;
  }
  if (options.command.empty()) {
    err << "k5wctl: no command given (see k5wctl --help)\n";
    return kExitBadInput;
  }
  Command* command = FindCommand(options.command);
  if (command == nullptr) {
    err << "k5wctl: unknown command \"" << options.command << "\" (see k5wctl --help)\n";
    return kExitBadInput;
  }
  return RunCommand(*command, options, out, err);
}

}  // namespace k5w::cli
