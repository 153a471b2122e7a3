/*
 * Ties the word reset to the mouse's factory reset and offers the result as JSON or text.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class ResetCommand final : public Command {
 public:
  std::string_view Name() const override { return "reset"; }
  std::string_view Summary() const override {
    return "make the mouse restore its factory settings";
  }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
