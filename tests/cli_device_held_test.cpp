// k5wctl when another program uses the mouse: it waits for it, and when the other program holds
// it for the whole wait, it sends nothing, says who holds it and exits 1.

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "command_list.h"
#include "file_lock.h"
#include "other_program_lock.h"
#include "runtime_dir_fixture.h"
#include "settings_record.h"
#include "shared_sim_state.h"
#include "sim_fixture.h"
#include "sim_state_file.h"

namespace k5w::cli {
namespace {

using sim::Unit;

// The whole standard error of a command that gave up, compared letter for letter. The process and
// its name must be those that lock_ reports as the holder, and 20 s must agree with
// kDeviceWaitLimit.
constexpr char kHeldByK5wctl[] =
    "k5wctl: Another program is using the mouse (process 4321, which calls itself \"k5wctl\"); "
    "k5wctl gave up after waiting 20 s. Try again when it has finished.\n";

Millis Sum(const std::vector<Millis>& pauses) {
  Millis sum{0};
  for (Millis pause : pauses) sum += pause;
  return sum;
}

// Process 0 and an empty name each stand for "not known", and the text drops just that part. A
// name is escaped: the quotes and the newline of the third case come back as \" and \n, so the
// message stays on one line.
TEST(AnotherProgramTextTest, NamesAsMuchOfTheHolderAsIsKnown) {
  const std::pair<DeviceHolder, std::string> cases[] = {
      {{1234, "k5wctl"},
       "Another program is using the mouse (process 1234, which calls itself "
       "\"k5wctl\")"},
      {{1234, ""}, "Another program is using the mouse (process 1234)"},
      {{0, "say \"hi\"\n"},
       "Another program is using the mouse (a process that calls itself "
       "\"say \\\"hi\\\"\\n\")"},
      {{0, ""}, "Another program is using the mouse"},
  };
  for (const auto& [holder, text] : cases) EXPECT_EQ(AnotherProgramText(holder), text);
}

class CliDeviceHeldTest : public test::SimFixture {
 protected:
  // lockedBackend_ takes the place of the fixture's backend, so that opening the mouse runs into
  // lock_. With kNever the other program does not let go; a test that needs it to do so sets
  // triesWhileHeld before Run.
  CliDeviceHeldTest() {
    SetHidBackend(lockedBackend_);
    lock_.triesWhileHeld = test::OtherProgramLock::kNever;
  }

  // Clears the output, the transfer log and the recorded sleeps first, so that what a test reads
  // afterwards belongs to this one command. words[0] must name a known command, because the result
  // of FindCommand is used directly.
  int Run(const std::vector<std::string>& words) {
    out_.str({});
    err_.str({});
    model_->ClearLog();
    clock_.ClearSleeps();
    CommandContext context{out_, err_};
    return FindCommand(words[0])->Run(context, std::span(words).subspan(1));
  }

  // Counts SetFeature alone, so a transfer that only reads is not taken for something sent.
  size_t Writes() const {
    size_t writes = 0;
    for (const sim::TransferRecord& record : model_->Log()) {
      writes += record.op == sim::TransferOp::SetFeature ? 1 : 0;
    }
    return writes;
  }

  // Must stay above lockedBackend_, which is given its address: members are built in this order
  // and destroyed in reverse.
  test::OtherProgramLock lock_;
  sim::SimBackend lockedBackend_{model_, &lock_};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(CliDeviceHeldTest, EveryCommandSaysWhoHoldsTheMouseSendsNothingAndExits1) {
  const std::vector<std::vector<std::string>> commands = {
      {"status"}, {"show"}, {"dump"}, {"set", "cpi1=1000"}, {"reset"}, {"pair"},
  };
  // Each round leaves exactly one of the two units plugged in, so a command cannot fall back to
  // the other.
  for (const Unit unit : {Unit::WiredMouse, Unit::Receiver}) {
    model_->Plug(Unit::WiredMouse, unit == Unit::WiredMouse);
    model_->Plug(Unit::Receiver, unit == Unit::Receiver);
    for (const std::vector<std::string>& command : commands) {
      // Pairing talks to the receiver only.
      if (command[0] == "pair" && unit == Unit::WiredMouse) continue;
      SCOPED_TRACE(command[0] + (unit == Unit::WiredMouse ? " wired" : " wireless"));
      EXPECT_EQ(Run(command), kExitDeviceFailure);
      EXPECT_EQ(err_.str(), kHeldByK5wctl);
      EXPECT_EQ(out_.str(), "");
      EXPECT_EQ(Writes(), 0U);
      // The pauses must add up to the limit exactly: less would mean giving up early, more would
      // contradict the 20 s in the message.
      EXPECT_EQ(Sum(clock_.Sleeps()), kDeviceWaitLimit);
    }
  }
}

TEST_F(CliDeviceHeldTest, ASetWhoseMouseIsLetGoDuringTheWaitGoesAhead) {
  PlugWired();
  // The first ten tries find the mouse held. The ten pauses that go with them come to 200 ms;
  // pauses beyond those belong to the time after the mouse was let go.
  lock_.triesWhileHeld = 10;
  EXPECT_EQ(Run({"set", "cpi1=1000"}), kExitOk) << err_.str();
  const std::vector<Millis> pauses = clock_.Sleeps();
  ASSERT_GT(pauses.size(), 10U);
  EXPECT_EQ(Sum({pauses.begin(), pauses.begin() + 10}), Millis{200});
  SettingsRecord held;
  ParseBlock(model_->Mouse().block, held);
  EXPECT_EQ(held.cpiLevels[0].cpiX, 1000);
  // Back at 0, the lock has been released as often as it was taken.
  EXPECT_EQ(lock_.depth, 0);
}

// The simulated devices of --simulate, held by another simulated program.
class SimulatedDevicesHeldTest : public test::RuntimeDirFixture {
 protected:
  // On a virtual clock the 20 s wait does not hold up the test run.
  SimulatedDevicesHeldTest() { SetClock(clock_); }
  ~SimulatedDevicesHeldTest() override { SetClock(realClock_); }

  int K5wctl(const std::vector<std::string>& arguments) {
    out_.str({});
    err_.str({});
    std::istringstream in;
    return RunK5wctl(arguments, in, out_, err_);
  }

  static std::string Comm() {
    std::ifstream file("/proc/self/comm");
    std::string name;
    std::getline(file, name);
    return name;
  }

  VirtualClock clock_;
  RealClock realClock_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(SimulatedDevicesHeldTest, K5wctlWaitsNamesTheHolderAndLeavesTheDevicesAlone) {
  const std::filesystem::path statePath = sim::SimStatePath().value();
  // The "other program" is this test process with a lock object of its own, which is why the
  // message must carry getpid() and Comm().
  FileLock otherProgram(sim::LockPathFor(statePath).string(), FileLock::Kind::kOwnFile);
  ASSERT_TRUE(otherProgram.TryLock());

  EXPECT_EQ(K5wctl({"--simulate=wireless", "set", "cpi1=1000"}), kExitDeviceFailure);
  EXPECT_EQ(err_.str(), "k5wctl: Another program is using the mouse (process " +
                            std::to_string(getpid()) + ", which calls itself \"" + Comm() +
                            "\"); k5wctl gave up after waiting 20 s. Try again when it has "
                            "finished.\n");
  EXPECT_EQ(out_.str(), "");
  // The command that gave up has not even created the state file, so no simulated device was
  // touched.
  EXPECT_FALSE(std::filesystem::exists(statePath));

  otherProgram.Unlock();
  EXPECT_EQ(K5wctl({"--simulate=wireless", "set", "cpi1=1000"}), kExitOk) << err_.str();
  EXPECT_TRUE(sim::LoadSimState(statePath).receiverPlugged);
}

// Any process may call itself anything: the name it gives is shown escaped and as its own word.
TEST_F(SimulatedDevicesHeldTest, TheHoldersNameIsShownEscapedAsTheProcessCallsItself) {
  const std::string ownName = Comm();
  // An escape sequence that would clear a terminal if printed raw. Linux cuts a thread's name
  // after 15 bytes; this one has 14 and is kept whole.
  ASSERT_EQ(prctl(PR_SET_NAME, "\x1b[2Jk5w-config"), 0);
  FileLock otherProgram(sim::LockPathFor(sim::SimStatePath().value()).string(),
                        FileLock::Kind::kOwnFile);
  ASSERT_TRUE(otherProgram.TryLock());

  EXPECT_EQ(K5wctl({"--simulate=wired", "status"}), kExitDeviceFailure);
  // The message is already in err_, so the old name can go back before the checks and before later
  // tests.
  prctl(PR_SET_NAME, ownName.c_str());
  EXPECT_EQ(err_.str(), "k5wctl: Another program is using the mouse (process " +
                            std::to_string(getpid()) +
                            ", which calls itself \"\\x1b[2Jk5w-config\"); k5wctl gave up after "
                            "waiting 20 s. Try again when it has finished.\n");
}

}  // namespace
}  // namespace k5w::cli
