#include "resume_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The watch against a stand-in for logind: ctest runs this program under dbus-run-session, and
// the test's own connections send PrepareForSleep on that private bus.
namespace k5w {
namespace {

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusConnection = std::unique_ptr<sd_bus, BusCloser>;

std::optional<std::string> TestBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr) return std::nullopt;
  return address;
}

BusConnection Connect() {
  sd_bus* bus = nullptr;
  EXPECT_GE(sd_bus_open_user(&bus), 0);
  return BusConnection(bus);
}

std::string UniqueName(sd_bus* bus) {
  const char* name = nullptr;
  EXPECT_GE(sd_bus_get_unique_name(bus, &name), 0);
  return name != nullptr ? name : "";
}

// Sends PrepareForSleep(sleeping) and waits until the bus has passed it on: the bus answers
// a connection's calls in the order it sent them, after routing what came before.
void PrepareForSleep(sd_bus* bus, bool sleeping) {
  ASSERT_GE(sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                               "PrepareForSleep", "b", static_cast<int>(sleeping)),
            0);
  sd_bus_message* reply = nullptr;
  ASSERT_GE(sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetId", nullptr, &reply, ""),
            0);
  sd_bus_message_unref(reply);
}

// The watch's connection: the only one on the bus that is none of the test's.
std::string WatchName(sd_bus* bus, const std::vector<std::string>& ours) {
  sd_bus_message* reply = nullptr;
  EXPECT_GE(sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ListNames", nullptr, &reply, ""),
            0);
  std::vector<std::string> others;
  char** names = nullptr;
  EXPECT_GE(sd_bus_message_read_strv(reply, &names), 0);
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    if ((*name)[0] == ':' && std::ranges::find(ours, *name) == ours.end()) others.push_back(*name);
    std::free(*name);
  }
  std::free(names);
  sd_bus_message_unref(reply);
  EXPECT_EQ(others.size(), 1u);
  return others.empty() ? "" : others.front();
}

// Counts the watch's wake-ups until it has taken everything sent to it before now: it answers
// a ping only once it has read all that came before the ping.
size_t TakeAll(ResumeWatch& watch, sd_bus* bus, const std::string& watchName) {
  bool answered = false;
  const auto onReply = [](sd_bus_message*, void* flag, sd_bus_error*) {
    *static_cast<bool*>(flag) = true;
    return 0;
  };
  sd_bus_slot* slot = nullptr;
  EXPECT_GE(sd_bus_call_method_async(bus, &slot, watchName.c_str(), "/",
                                     "org.freedesktop.DBus.Peer", "Ping", onReply, &answered, ""),
            0);
  size_t resumes = 0;
  while (!answered) {
    resumes += watch.TakeResumes();
    const int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) {
      ADD_FAILURE() << "the test bus broke off: " << std::strerror(-processed);
      break;
    }
    if (processed > 0) continue;
    pollfd fds[] = {{watch.fd(), POLLIN, 0}, {sd_bus_get_fd(bus), POLLIN, 0}};
    poll(fds, 2, -1);
  }
  sd_bus_slot_unref(slot);
  return resumes;
}

class ResumeWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TestBus()) GTEST_SKIP() << "runs under dbus-run-session";
    ASSERT_GE(sd_bus_request_name(login_.get(), "org.freedesktop.login1", 0), 0);
  }

  BusConnection login_ = Connect();     // stands in for logind
  BusConnection stranger_ = Connect();  // a program that sends logind's signal as its own
  BusConnection tester_ = Connect();    // pings the watch
  std::vector<std::string> ours_ = {UniqueName(login_.get()), UniqueName(stranger_.get()),
                                    UniqueName(tester_.get())};
};

TEST_F(ResumeWatchTest, OnlyLogindsWakeUpCountsNotItsGoingToSleepNorAStrangersSignal) {
  ResumeWatch watch(TestBus());
  ASSERT_EQ(watch.error(), "");
  ASSERT_GE(watch.fd(), 0);
  const std::string name = WatchName(tester_.get(), ours_);

  PrepareForSleep(login_.get(), true);
  PrepareForSleep(stranger_.get(), false);
  EXPECT_EQ(TakeAll(watch, tester_.get(), name), 0u);

  PrepareForSleep(login_.get(), false);
  EXPECT_EQ(TakeAll(watch, tester_.get(), name), 1u);
  EXPECT_EQ(TakeAll(watch, tester_.get(), name), 0u);

  // Two nights between two looks: each wake-up is told.
  for (const bool sleeping : {true, false, true, false}) PrepareForSleep(login_.get(), sleeping);
  EXPECT_EQ(TakeAll(watch, tester_.get(), name), 2u);
  EXPECT_EQ(watch.error(), "");
}

TEST_F(ResumeWatchTest, NoBusIsSaidAndGivesNothingToWatch) {
  ResumeWatch watch(std::string("unix:path=/nonexistent/k5w-bus"));
  EXPECT_NE(watch.error().find("cannot connect to the system bus: "), std::string::npos)
      << watch.error();
  EXPECT_EQ(watch.fd(), -1);
  EXPECT_EQ(watch.TakeResumes(), 0u);
}

}  // namespace
}  // namespace k5w
