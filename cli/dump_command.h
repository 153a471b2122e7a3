/*
 * Declares the command that prints the device's configuration block; it takes no arguments of its
 * own and offers JSON output too.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class DumpCommand final : public Command {
 public:
  std::string_view Name() const override { return "dump"; }
  std::string_view Summary() const override {
    return "the 1024-byte configuration block as a hex dump";
  }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
