#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "command.h"

namespace k5w::cli {

// Every subcommand, in the order help lists them.
std::span<const std::unique_ptr<Command>> Commands();
Command* FindCommand(std::string_view name);

}  // namespace k5w::cli
