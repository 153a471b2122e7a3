// k5wctl's standard streams, through the built program: a closed one never becomes a file that
// k5wctl opens, and output that standard output does not take fails the run with the cause.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "k5wctl_fixture.h"
#include "shared_sim_state.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

class CliStandardStreamsTest : public test::K5wctlFixture {
 protected:
  // Runs k5wctl with standard input on /dev/null and its output streams on the descriptors
  // given (kClosed: closed); what it wrote to an open error stream goes to errText.
  int Run(const std::vector<std::string>& arguments, int out, bool errClosed,
          std::string& errText) {
    const fs::path errPath = dir_ / "stderr";
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int err =
        errClosed ? kClosed : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int code = ExitCodeOf(Start(arguments, in, out, err));
    for (int fd : {in, err}) {
      if (fd >= 0) close(fd);
    }
    errText = errClosed ? "" : ReadText(errPath);
    fs::remove(errPath);
    return code;
  }

  // Every file of the run's folder that holds text, by name.
  std::vector<fs::path> FilesHolding(const std::string& text) const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(runtimeDir_)) {
      if (entry.is_regular_file() && ReadText(entry.path()).find(text) != std::string::npos) {
        found.push_back(entry.path());
      }
    }
    return found;
  }
};

TEST_F(CliStandardStreamsTest, AClosedStreamNeverBecomesAFileK5wctlOpens) {
  Ok({"--simulate=wired", "set", "cpi1=1000"});
  const fs::path state = runtimeDir_ / "k5w-sim-state";
  const fs::path lock = sim::LockPathFor(state);
  const std::string stateText = ReadText(state);
  const std::string lockText = ReadText(lock);
  const std::string dump = Ok({"--simulate", "dump"});

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool outClosed;
    int exitCode;
    std::string err;      // with standard error open
    std::string printed;  // what must not land in any file
  };
  const std::string noOutput = "k5wctl: cannot write to standard output: Bad file descriptor\n";
  const Case cases[] = {
      {"backup - without standard output",
       {"--simulate", "backup", "-"},
       true,
       2,
       noOutput,
       "k5wctl-backup"},
      {"--json status without standard output",
       {"--simulate", "--json", "status"},
       true,
       2,
       noOutput,
       "\"connection\""},
      {"--trace status without standard error",
       {"--simulate", "--trace", "status"},
       false,
       0,
       "",
       " ms  wired"},
      {"a bad set without standard error", {"--simulate", "set", "lod=3mm"}, false, 2, "", "lod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int out = c.outClosed ? kClosed : open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::string err;
    EXPECT_EQ(Run(c.arguments, out, !c.outClosed, err), c.exitCode);
    if (out >= 0) close(out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(FilesHolding(c.printed), std::vector<fs::path>{});
    EXPECT_EQ(ReadText(lock), lockText);
    EXPECT_EQ(ReadText(state), stateText);
    EXPECT_EQ(Ok({"--simulate", "dump"}), dump);
  }
}

// The trace and messages go to standard error, which stays open: only standard output is full.
TEST_F(CliStandardStreamsTest, EveryCommandWhoseOutputIsLostFailsWithTheSystemsWords) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  const std::vector<std::string> commands[] = {
      {"--simulate=wired", "status"},
      {"--simulate=wired", "--json", "status"},
      {"--simulate=wired", "show"},
      {"--simulate=wired", "dump"},
      {"--simulate=wired", "set", "cpi1=1000"},
      {"--simulate=wired", "devices"},
      {"--simulate=wired", "backup", "-"},
      {"--help"},
      {"--version"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.back());
    std::string err;
    EXPECT_EQ(Run(command, full, false, err), 2);
    EXPECT_EQ(err, "k5wctl: cannot write to standard output: No space left on device\n");
  }
  close(full);
}

}  // namespace
}  // namespace k5w::cli
