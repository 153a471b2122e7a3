#include "console_setup.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace k5w::cli {

namespace {
// The console's code page is shared with the shell that started k5wctl: put it back at exit.
UINT g_savedOutputCodePage = 0;

void RestoreOutputCodePage() {
  SetConsoleOutputCP(g_savedOutputCodePage);
}
}  // namespace

void SetUpConsole() {
  // 0: no console, the output goes to a file or a pipe as plain bytes.
  g_savedOutputCodePage = GetConsoleOutputCP();
  if (g_savedOutputCodePage != 0 && g_savedOutputCodePage != CP_UTF8 &&
      SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(RestoreOutputCodePage);
  }
  // Text mode would turn each line feed into CR LF and stop reading at a Ctrl+Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace k5w::cli
