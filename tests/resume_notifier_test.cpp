/*
 * Drives a ResumeNotifier once on a live bus, where a second connection takes logind's name and
 * sends a wake-up, and once with an address that leads nowhere.
 */
#include "resume_notifier.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <QSignalSpy>
#include <QSocketNotifier>
#include <cstdlib>

// The notifier in Qt's event loop against a stand-in for logind: ctest runs this program under
// dbus-run-session.
namespace k5w {
namespace {

TEST(ResumeNotifierTest, AWakeUpSentOnTheBusIsToldInTheEventLoop) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr) GTEST_SKIP() << "runs under dbus-run-session";
  ResumeNotifier notifier{std::string(address)};
  ASSERT_EQ(notifier.error(), QString());
  // Listens before the signal is sent, since a spy misses what was emitted earlier.
  QSignalSpy resumes(&notifier, &ResumeNotifier::resumed);

  sd_bus* login = nullptr;
  ASSERT_GE(sd_bus_open_user(&login), 0);
  ASSERT_GE(sd_bus_request_name(login, "org.freedesktop.login1", 0), 0);
  // The 0 is false for type b: waking up, not going to sleep.
  ASSERT_GE(sd_bus_emit_signal(login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                               "PrepareForSleep", "b", 0),
            0);
  // Flushes first, so the queued signal leaves before the connection closes.
  sd_bus_flush_close_unref(login);
  ASSERT_TRUE(resumes.wait());
  EXPECT_EQ(resumes.count(), 1);
}

TEST(ResumeNotifierTest, WithoutABusTheErrorIsSaidAndNothingIsWatched) {
  QObject owner;
  auto* const notifier = new ResumeNotifier(std::string("unix:path=/nonexistent/k5w-bus"), &owner);
  EXPECT_TRUE(notifier->error().startsWith("cannot connect to the system bus: "))
      << notifier->error().toStdString();
  EXPECT_EQ(notifier->findChild<QSocketNotifier*>(), nullptr);
}

}  // namespace
}  // namespace k5w
