/*
 * Declares the command that prints device reports as they arrive, as text or JSON; it keeps the
 * argument limits it inherits from Command.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class WatchCommand final : public Command {
 public:
  std::string_view Name() const override { return "watch"; }
  std::string_view Summary() const override {
    return "print the reports of the mouse and receiver as they arrive";
  }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
