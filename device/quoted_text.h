#pragma once

#include <string>
#include <string_view>

namespace k5w {

// Text from the command line, from a file or from another process, made safe to print on a
// terminal: control characters (C0, DEL and C1), bytes that are no UTF-8 and backslashes are
// written as escapes (\n, \t, \r, \\, \xNN), so that nothing echoed can move the cursor, change
// colours or hide part of a message. Printable text, in any script, stays as it is.
std::string Escaped(std::string_view text);

// The same between double quotes, with a quote inside escaped too: "lod=\x1b[31m".
std::string Quoted(std::string_view text);

}  // namespace k5w
