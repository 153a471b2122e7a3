/*
 * Builds the subcommands once, on first use, and keeps them until the program ends. Help and
 * lookup by name share that one list, so a command missing from BuildCommands can be neither
 * listed nor run.
 */
#include "command_list.h"

#include <algorithm>
#include <vector>

#include "backup_command.h"
#include "devices_command.h"
#include "dump_command.h"
#include "pair_command.h"
#include "profile_command.h"
#include "reset_command.h"
#include "restore_command.h"
#include "set_command.h"
#include "show_command.h"
#include "status_command.h"
#include "watch_command.h"

namespace k5w::cli {

namespace {
// The order of these calls is the order in which help shows the commands.
std::vector<std::unique_ptr<Command>> BuildCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<StatusCommand>());
  commands.push_back(std::make_unique<ShowCommand>());
  commands.push_back(std::make_unique<SetCommand>());
  commands.push_back(std::make_unique<ResetCommand>());
  commands.push_back(std::make_unique<PairCommand>());
  commands.push_back(std::make_unique<WatchCommand>());
  commands.push_back(std::make_unique<DumpCommand>());
  commands.push_back(std::make_unique<BackupCommand>());
  commands.push_back(std::make_unique<RestoreCommand>());
  commands.push_back(std::make_unique<ProfileCommand>());
  commands.push_back(std::make_unique<DevicesCommand>());
  return commands;
}
}  // namespace

std::span<const std::unique_ptr<Command>> Commands() {
  // A local static is built on the first call only, and the vector never changes afterwards, so
  // spans and pointers into it stay valid.
  static const std::vector<std::unique_ptr<Command>> commands = BuildCommands();
  return commands;
}

// The name must match exactly, case included. The list keeps ownership of the command returned.
Command* FindCommand(std::string_view name) {
  for (const std::unique_ptr<Command>& command : Commands()) {
    if (command->Name() == name) return command.get();
  }
  return nullptr;
}

}  // namespace k5w::cli
