/*
 * Declares the command that reports the connection, versions and battery, as text or JSON; it
 * keeps the argument limits inherited from Command.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class StatusCommand final : public Command {
 public:
  std::string_view Name() const override { return "status"; }
  std::string_view Summary() const override {
    return "connection, software and firmware versions, battery";
  }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
