/*
 * Ties the word pair to the routine that puts the receiver into pairing and offers the result as
 * JSON or text.
 */
#pragma once

#include "command.h"

namespace k5w::cli {
class PairCommand final : public Command {
 public:
  std::string_view Name() const override { return "pair"; }
  std::string_view Summary() const override { return "put the receiver into pairing"; }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
