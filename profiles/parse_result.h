#pragma once

#include <string>
#include <utility>
#include <variant>

namespace k5w {

// Why a piece of user input was refused, in words that name the input and what is allowed.
struct InputError {
  std::string text;
};

// A parsed value, or why the input was refused.
template <typename T>
using Parsed = std::variant<T, InputError>;

template <typename T>
const InputError* ErrorOf(const Parsed<T>& parsed) {
  return std::get_if<InputError>(&parsed);
}

}  // namespace k5w
