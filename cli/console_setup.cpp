#include "console_setup.h"

#include "stop_signals.h"

namespace k5w::cli {

// Linux terminals take UTF-8 and its streams have no text mode; Ctrl+C is SIGINT there.
void SetUpConsole() {
  RemoveUnfinishedFilesOnStop();
}

}  // namespace k5w::cli
