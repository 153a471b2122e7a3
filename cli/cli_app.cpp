#include "cli_app.h"

#include "command_list.h"
#include "global_options.h"
#include "help_text.h"
#include "output_check.h"
#include "quoted_text.h"
#include "settings_announcement.h"
#include "sim_state_file.h"
#include "simulated_devices.h"
#include "system_hid_backend.h"
#include "tracing_backend.h"

namespace k5w::cli {

namespace {
int RunOn(HidBackend& backend, Command& command, const GlobalOptions& options,
          CommandContext& context) {
  TransferTrace::LineSink traceSink;
  if (options.trace) {
    // Flushed line by line, so that a trace ends with the last transfer even if k5wctl is killed.
    traceSink = [&err = context.err](const std::string& line) { err << line << std::endl; };
  }
  const InstalledBackend installed(backend, std::move(traceSink));
  return command.Run(context, options.arguments);
}

// A damaged state file of the simulated devices, which their load set aside, is told once.
void TellDamage(SimulatedDevices& devices, CommandContext& context) {
  if (const std::optional<std::string> damage = devices.TakeDamageText()) {
    PrintError(context, *damage);
  }
}

// The simulated devices live in a file between runs; a command that worked fails when their
// state could not be kept, since the next run would not see what it did.
int RunSimulated(Command& command, const GlobalOptions& options, CommandContext& context) {
  const std::optional<std::filesystem::path> statePath = sim::SimStatePath();
  if (!statePath) {
    return Fail(context, sim::kNoPrivateStateFolder, kExitDeviceFailure);
  }
  SimulatedDevices devices(*options.simulate, *statePath);
  if (const std::optional<std::string> error = devices.Load()) {
    return Fail(context, *error, kExitDeviceFailure);
  }
  TellDamage(devices, context);
  const int code = RunOn(devices.backend(), command, options, context);
  // Another program may have left a damaged file while this one ran.
  TellDamage(devices, context);
  if (const FileError& error = devices.SaveError(); error.failed()) {
    PrintError(context, "cannot keep the simulated devices' state in " +
                            Escaped(statePath->string()) + ": " + error.cause);
    return code == kExitOk ? kExitDeviceFailure : code;
  }
  return code;
}

int RunOnDevices(Command& command, const GlobalOptions& options, CommandContext& context) {
  if (options.simulate) return RunSimulated(command, options, context);
  const std::unique_ptr<HidBackend> backend = MakeSystemHidBackend();
  return RunOn(*backend, command, options, context);
}

// Every window of the user reads the mouse again when told of a write; the simulated devices
// count too, since the window can share them. A run that failed, even after a write, tells
// nothing, and simulated devices whose state was not kept have not changed for anyone else.
int RunCommand(Command& command, const GlobalOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err) {
  CommandContext context{out, err, options.json, nullptr, &in};
  const int code = RunOnDevices(command, options, context);
  if (code == kExitOk && context.wrote) AnnounceSettingsWritten(std::string(command.Name()));
  return code;
}

int RunArguments(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
                 std::ostream& err) {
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
    err << "k5wctl: unknown command " << Quoted(options.command) << " (see k5wctl --help)\n";
    return kExitBadInput;
  }
  return RunCommand(*command, options, in, out, err);
}
}  // namespace

int RunK5wctl(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
              std::ostream& err) {
  OutputCheck check(out);
  const int code = RunArguments(arguments, in, out, err);
  // Output that never arrived, a backup above all, must not pass for done.
  if (const FileError error = check.Finish(); error.failed()) {
    err << "k5wctl: cannot write to standard output: " << error.cause << '\n';
    return code == kExitOk ? kExitBadInput : code;
  }
  return code;
}

}  // namespace k5w::cli
