/*
 * Plays several programs inside one process that share a simulated mouse through a state file and
 * a lock file. TryLock takes the lock and loads the file into the program's own model; the Unlock
 * that ends the hold saves the model if it has changed. Change wraps a whole hold around a
 * callback and waits for the lock if it must. The tests cover the handover, nested holds, waiting,
 * failed saves, damaged files and a second thread.
 */
#include "shared_sim_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "clock.h"
#include "file_lock.h"
#include "sim_state_file.h"

namespace k5w::sim {
namespace {

namespace fs = std::filesystem;

// One simulated program: its own model, its own opening of the lock file, the shared state file.
struct Program {
  // Members are built in the order they are declared below: the model needs the clock, and shared
  // needs the model and the lock, so shared must stay last.
  explicit Program(const fs::path& statePath)
      : lock(LockPathFor(statePath).string(), FileLock::Kind::kOwnFile),
        shared(*model, statePath, lock) {}

  // Edits a copy of the mouse's state and sets it back whole, which leaves the other fields as
  // they were. It takes no lock, so a test can also use it to make a model stale.
  void SetBattery(uint8_t level) {
    MouseState mouse = model->Mouse();
    mouse.battery = level;
    model->SetMouse(mouse);
  }

  VirtualClock clock;
  std::shared_ptr<SimModel> model = std::make_shared<SimModel>(clock);
  FileLock lock;
  SharedSimState shared;
};

class SharedSimStateTest : public ::testing::Test {
 protected:
  SharedSimStateTest() {
    std::string pattern = (fs::temp_directory_path() / "k5w-shared-sim-XXXXXX").string();
    // mkdtemp writes the chosen name into the buffer, so pattern cannot be const.
    dir_ = mkdtemp(pattern.data());
    // Pauses are now recorded instead of slept, which lets a test add them up without waiting.
    SetClock(clock_);
  }
  ~SharedSimStateTest() override {
    SetClock(realClock_);
    fs::remove_all(dir_);
  }

  fs::path StatePath() const { return dir_ / "k5w-sim-state"; }

  static std::string Text(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Reads the name the kernel gives this process, for comparison with the holder's name; Linux
  // cuts it to 15 characters, so the program's file name might not match.
  static std::string Comm() {
    std::ifstream file("/proc/self/comm");
    std::string name;
    std::getline(file, name);
    return name;
  }

  fs::path dir_;
  VirtualClock clock_;
  RealClock realClock_;
};

TEST_F(SharedSimStateTest, EachProgramStartsFromWhatTheLastOneLeft) {
  Program first(StatePath());
  Program second(StatePath());

  ASSERT_TRUE(first.shared.TryLock());
  first.SetBattery(42);
  first.model->Plug(Unit::Receiver, true);
  // Both programs live in this process, yet their separate openings of the lock file shut each
  // other out.
  EXPECT_FALSE(second.shared.TryLock());
  first.shared.Unlock();

  ASSERT_TRUE(second.shared.TryLock());
  EXPECT_EQ(second.model->Mouse().battery, 42);
  EXPECT_TRUE(second.model->IsPlugged(Unit::Receiver));
  second.SetBattery(17);
  second.shared.Unlock();

  // The first program's model is stale until it takes the devices again.
  EXPECT_EQ(first.model->Mouse().battery, 42);
  ASSERT_TRUE(first.shared.TryLock());
  EXPECT_EQ(first.model->Mouse().battery, 17);
  first.shared.Unlock();
}

TEST_F(SharedSimStateTest, AHoldInsideAHoldNeitherLoadsNorSaves) {
  Program program(StatePath());
  ASSERT_TRUE(program.shared.TryLock());
  program.SetBattery(33);

  // Had this inner hold loaded the state, the battery would be back at its default, as no file
  // exists yet.
  ASSERT_TRUE(program.shared.TryLock());
  EXPECT_EQ(program.model->Mouse().battery, 33);
  program.shared.Unlock();
  EXPECT_FALSE(fs::exists(StatePath()));

  // The outermost release is the one that saves.
  program.shared.Unlock();
  EXPECT_EQ(LoadSimState(StatePath()).mouse.battery, 33);
  EXPECT_FALSE(program.shared.SaveError().failed());
}

TEST_F(SharedSimStateTest, AChangeWaitsForTheHolderAndIsLeftUndoneWhenItNeverLetsGo) {
  Program holder(StatePath());
  Program changer(StatePath());
  ASSERT_TRUE(holder.shared.TryLock());

  DeviceHolder named;
  bool changed = false;
  // When the wait runs out, the callback is not run and named tells who has the lock: this very
  // process, as the holder is part of it.
  EXPECT_FALSE(changer.shared.Change([&changed] { changed = true; }, named));
  EXPECT_FALSE(changed);
  EXPECT_EQ(named.pid, getpid());
  EXPECT_EQ(named.program, Comm());
  // The recorded pauses add up to exactly the limit.
  Millis waited{0};
  for (Millis pause : clock_.Sleeps()) waited += pause;
  EXPECT_EQ(waited, kDeviceWaitLimit);

  holder.shared.Unlock();
  EXPECT_TRUE(changer.shared.Change([&changer] { changer.SetBattery(9); }, named));
  EXPECT_EQ(LoadSimState(StatePath()).mouse.battery, 9);
}

TEST_F(SharedSimStateTest, AStateThatCannotBeSavedIsReported) {
  // A directory in the state file's place makes the save fail.
  fs::create_directory(StatePath());
  Program program(StatePath());
  DeviceHolder named;
  // Still true: the lock was obtained and the change made. The failed save is told through
  // SaveError alone.
  EXPECT_TRUE(program.shared.Change([&program] { program.SetBattery(5); }, named));
  EXPECT_EQ(program.shared.SaveError().cause, "Is a directory");
}

// Looking at the devices writes nothing: it works where nothing may be written.
TEST_F(SharedSimStateTest, AHoldThatChangesNothingWritesNothing) {
  Program program(StatePath());
  ASSERT_TRUE(program.shared.TryLock());
  // Sets the battery to the value it has by default, so the state equals the one a missing file
  // stands for and no file is made.
  program.SetBattery(SimState{}.mouse.battery);
  program.shared.Unlock();
  EXPECT_FALSE(fs::exists(StatePath()));

  ASSERT_TRUE(program.shared.TryLock());
  program.SetBattery(61);
  program.shared.Unlock();
  ASSERT_EQ(LoadSimState(StatePath()).mouse.battery, 61);
  // Kept aside by hand: a save would make a new file under the name.
  fs::rename(StatePath(), dir_ / "kept");
  // Both names now lead to the same file, and equivalent stays true as long as nothing replaces
  // one of them.
  fs::create_hard_link(dir_ / "kept", StatePath());
  ASSERT_TRUE(program.shared.TryLock());
  program.shared.Unlock();
  EXPECT_TRUE(fs::equivalent(StatePath(), dir_ / "kept"));
  EXPECT_FALSE(program.shared.SaveError().failed());
}

TEST_F(SharedSimStateTest, ADamagedStateIsSetAsideAndToldOnce) {
  Program program(StatePath());
  fs::path aside = StatePath();
  aside += ".damaged";
  // Occupies the first name for a damaged state, so the new one must go to .damaged-2 and leave
  // this text alone.
  std::ofstream(aside) << "an older damaged state";
  // The text breaks off after the word battery, before any value.
  std::ofstream(StatePath()) << "k5w-sim-state 1\nbattery";
  program.SetBattery(12);

  ASSERT_TRUE(program.shared.TryLock());
  // Neither the 12 set before the hold nor anything from the damaged file remains: the model
  // starts over from the defaults.
  EXPECT_EQ(program.model->Mouse().battery, SimState{}.mouse.battery);
  program.shared.Unlock();
  const std::optional<DamagedState> damage = program.shared.TakeDamage();
  ASSERT_TRUE(damage.has_value());
  fs::path second = StatePath();
  second += ".damaged-2";
  EXPECT_EQ(damage->keptAs, second);
  EXPECT_FALSE(damage->error.failed());
  EXPECT_EQ(Text(second), "k5w-sim-state 1\nbattery");
  EXPECT_EQ(Text(aside), "an older damaged state");
  EXPECT_FALSE(fs::exists(StatePath()));
  // TakeDamage hands the report over once; the next hold finds no file, which is not damage.
  EXPECT_FALSE(program.shared.TakeDamage().has_value());

  ASSERT_TRUE(program.shared.TryLock());
  program.shared.Unlock();
  EXPECT_FALSE(program.shared.TakeDamage().has_value());
}

// Another thread of the holding program waits for the state as another program would, and then
// starts from what the holder left.
TEST_F(SharedSimStateTest, AnotherThreadWaitsForTheHolder) {
  Program program(StatePath());
  ASSERT_TRUE(program.shared.TryLock());
  program.SetBattery(70);
  auto takeOnOtherThread = [&program] {
    int battery = -1;
    std::thread([&program, &battery] {
      // Unlike a second TryLock on the holding thread, this one is refused while the main thread
      // has the state, and battery stays at -1.
      if (!program.shared.TryLock()) return;
      battery = program.model->Mouse().battery;
      program.shared.Unlock();
    }).join();
    return battery;
  };
  EXPECT_EQ(takeOnOtherThread(), -1);
  program.shared.Unlock();
  program.SetBattery(3);  // stale: the holder saved 70
  EXPECT_EQ(takeOnOtherThread(), 70);
}

}  // namespace
}  // namespace k5w::sim
