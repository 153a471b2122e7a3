#include "cli_app.h"

#include "command_list.h"
#include "global_options.h"
#include "help_text.h"
#include "simulated_devices.h"
#include "system_hid_backend.h"

namespace k5w::cli {

namespace {
int RunCommand(Command& command, const GlobalOptions& options, std::ostream& out,
               std::ostream& err) {
  CommandContext context{out, err, options.json};
  if (!options.simulate) {
    const std::unique_ptr<HidBackend> backend = MakeSystemHidBackend();
    SetHidBackend(*backend);
    return command.Run(context, options.arguments);
  }
  SimulatedDevices devices(*options.simulate);
  SetHidBackend(devices.backend());
  const int code = command.Run(context, options.arguments);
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
