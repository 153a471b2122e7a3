#pragma once

namespace k5w::cli {

// Makes the console and the standard streams carry k5wctl's bytes as they are: UTF-8 text,
// lines ending in a line feed, files and backups byte for byte the same on every system. On Linux
// it makes Ctrl+C and SIGTERM leave no half-written file behind.
void SetUpConsole();

}  // namespace k5w::cli
