#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "console_setup.h"

namespace k5w::cli {

namespace {
// Larger than anything k5wctl prints at once.
constexpr size_t kConsoleBuffer = 64 * 1024;

// The console's code page is shared with the shell that started k5wctl: put it back at exit.
UINT g_savedOutputCodePage = 0;

void RestoreOutputCodePage() {
  SetConsoleOutputCP(g_savedOutputCodePage);
}

bool IsConsole(FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode);
}

// The C runtime writes an unbuffered stream byte by byte, and the console shows the bytes of a
// UTF-8 character written apart as two wrong ones. Buffered, and flushed after each output
// operation, every piece of text reaches the console whole and in the program's order.
void WriteWholePieces(FILE* stream, std::ostream& out) {
  if (!IsConsole(stream)) return;
  std::setvbuf(stream, nullptr, _IOFBF, kConsoleBuffer);
  out << std::unitbuf;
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
  WriteWholePieces(stdout, std::cout);
  WriteWholePieces(stderr, std::cerr);
}

}  // namespace k5w::cli
