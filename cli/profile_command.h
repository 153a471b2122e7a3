#pragma once

#include "command.h"

namespace k5w::cli {

// Named sets of settings kept on the computer: list, save, apply, show, rename, delete.
class ProfileCommand final : public Command {
 public:
  std::string_view Name() const override { return "profile"; }
  std::string_view Arguments() const override { return "SUBCOMMAND ..."; }
  std::string_view Summary() const override {
    return "named sets of settings on the computer: list, save, apply, show, rename, delete";
  }
  bool OffersJson() const override { return true; }

 protected:
  size_t MinArguments() const override { return 1; }
  size_t MaxArguments() const override { return 3; }
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
