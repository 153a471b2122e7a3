#include "console_setup.h"

namespace k5w::cli {

// Linux terminals take UTF-8 and its streams have no text mode: there is nothing to set up.
void SetUpConsole() {}

}  // namespace k5w::cli
