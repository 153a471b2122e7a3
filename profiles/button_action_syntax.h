#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "parse_result.h"
#include "settings_record.h"

namespace k5w {

// A button action as given on the command line: the codes to store and, when a CPI was
// rounded, a note saying from what.
struct ActionValue {
  ButtonAssignment codes;  // action, code, param1, param2; clickFilter stays 0
  std::string note;
};

// Parses ACTION of button.NAME=ACTION: a plain action name (left-click, cpi-loop, mute, ...),
// key:[Shift+][CTRL+][Win+][Alt+]KEY or fixed-cpi:X[xY]. The wheel rows do not offer fixed-cpi.
Parsed<ActionValue> ParseButtonAction(std::string_view text, bool offersFixedCpi);

// The entry in the syntax ParseButtonAction reads; nullopt when its codes name no action the
// pages know, or a fixed CPI outside 50..26000 in steps of 50.
std::optional<std::string> ButtonActionSyntax(const ButtonAssignment& entry);

// The plain action names, for help and messages.
std::string PlainActionNames();

}  // namespace k5w
