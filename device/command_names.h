#pragma once

#include <cstdint>
#include <string>

namespace k5w {

// The name of the command a request starts with (its code and parameter byte), e.g.
// "LinkCheckAlt"; "command 0x5A" for a code the tool does not send.
std::string CommandName(uint8_t code, uint8_t param);

}  // namespace k5w
