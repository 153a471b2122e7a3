/*
 * Declares the command that takes one or more NAME=VALUE arguments, with no practical upper limit
 * on how many, and can answer in JSON; the change itself is made by Execute.
 */
#pragma once

#include <limits>

#include "command.h"

namespace k5w::cli {
class SetCommand final : public Command {
 public:
  std::string_view Name() const override { return "set"; }
  std::string_view Arguments() const override { return "NAME=VALUE..."; }
  std::string_view Summary() const override {
    return "change settings; writes only the groups that changed";
  }
  bool OffersJson() const override { return true; }

 protected:
  size_t MinArguments() const override { return 1; }
  size_t MaxArguments() const override { return std::numeric_limits<size_t>::max(); }
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
