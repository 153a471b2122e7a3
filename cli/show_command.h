/*
 * Declares the command that prints every setting, as text or JSON; it keeps the argument limits it
 * inherits from Command.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class ShowCommand final : public Command {
 public:
  std::string_view Name() const override { return "show"; }
  std::string_view Summary() const override {
    return "every setting, under the names of the window's pages";
  }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
