/*
 * Runs k5wctl through CreateProcessW and collects its output from two files in the given folder.
 * The arguments are joined into one quoted command line, the standard streams are opened as
 * inheritable handles, and Run waits for the child before its exit code and files are read.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "k5wctl_process.h"
#include "local_app_data_win.h"
#include "unique_handle.h"
#include "utf16_text.h"

namespace k5w::test {

namespace {
// One argument as the C runtime splits the command line again: in quotes, with the backslashes
// that come before a quote or before the closing quote doubled.
std::wstring Quoted(const std::string& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : Utf16FromUtf8(argument)) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A backslash is special only before a quote, so the count is held back until the next
    // character is known. For one backslash and a quote this writes 2 * 1 + 1 = 3 backslashes and
    // then the quote; for one backslash and an x it writes just the one.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L'"';
}

UniqueHandle InheritedFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return UniqueHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Starts k5wctl with the given standard handles; it inherits this process's environment.
std::optional<DWORD> Run(std::wstring commandLine, HANDLE in, HANDLE out, HANDLE err) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, hence the copy taken by value. With no
  // application name given, the program is the first quoted part of that line.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return std::nullopt;
  }
  const UniqueHandle process(started.hProcess);
  const UniqueHandle thread(started.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.get(), &exitCode);
  return exitCode;
}
}  // namespace

ProcessResult RunK5wctlProcess(const std::vector<std::string>& arguments,
                               const std::filesystem::path& folder) {
  std::wstring commandLine = Quoted(K5WCTL_PATH);
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(argument);
  const std::filesystem::path outPath = folder / "stdout";
  const std::filesystem::path errPath = folder / "stderr";
  std::optional<DWORD> exitCode;
  {
    const UniqueHandle in = InheritedFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const UniqueHandle out = InheritedFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const UniqueHandle err = InheritedFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    // The override has to stand before Run, because the child takes its environment when it is
    // created. It ends with this block, as do the file handles, before the output is read.
    const LocalAppDataOverride localAppData(folder);
    exitCode = Run(commandLine, in.get(), out.get(), err.get());
  }
  ProcessResult run;
  EXPECT_TRUE(exitCode) << "cannot run " << K5WCTL_PATH;
  if (!exitCode) return run;
  run.exitCode = static_cast<int>(*exitCode);
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

}  // namespace k5w::test
