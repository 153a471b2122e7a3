/*
 * Ties the word restore to checking and writing one backup file; both argument bounds are 1
 * because Execute reads arguments[0] without testing that it is there.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class RestoreCommand final : public Command {
 public:
  std::string_view Name() const override { return "restore"; }
  std::string_view Arguments() const override { return "FILE"; }
  std::string_view Summary() const override {
    return "check a backup file, then write its settings to the mouse";
  }
  bool OffersJson() const override { return true; }

 protected:
  size_t MinArguments() const override { return 1; }
  size_t MaxArguments() const override { return 1; }
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
