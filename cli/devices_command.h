#pragma once

#include "command.h"

namespace k5w::cli {

// Lists the device nodes of the mouse and the receiver: what a user checks first when the tool
// does not find the mouse.
class DevicesCommand final : public Command {
 public:
  std::string_view Name() const override { return "devices"; }
  std::string_view Summary() const override {
    return "the device nodes found, their HID collections and whether they may be opened";
  }
  bool OffersJson() const override { return true; }

 protected:
  int Execute(CommandContext& context, std::span<const std::string> arguments) override;
};

}  // namespace k5w::cli
