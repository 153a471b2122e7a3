/*
 * Describes the backup command to the command-line tool: its help texts, its JSON support and its
 * one argument, the target file.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class BackupCommand final : public Command {
 public:
  std::string_view Name() const override { return "backup"; }
  std::string_view Arguments() const override { return "FILE"; }
  std::string_view Summary() const override {
    return "save the configuration block and firmware versions as JSON";
  }
  bool OffersJson() const override { return true; }

 protected:
  // Execute reads arguments[0] without a check, so this must not drop to 0.
  size_t MinArguments() const override { return 1; }
  size_t MaxArguments() const override { return 1; }
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
