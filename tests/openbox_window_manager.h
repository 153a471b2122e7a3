#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "focus_reports.h"
#include "x11_client.h"
#include "x11_other_program.h"

namespace k5w {

// openbox on the test's X display, for a suite: it keeps _NET_ACTIVE_WINDOW as every EWMH window
// manager does. Stopped when destroyed.
class OpenboxWindowManager {
 public:
  // None where openbox is not installed or there is no display.
  static std::unique_ptr<OpenboxWindowManager> Start() {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty() || std::getenv("DISPLAY") == nullptr) return nullptr;
    return std::unique_ptr<OpenboxWindowManager>(new OpenboxWindowManager(openbox));
  }
  ~OpenboxWindowManager() {
    process_.terminate();
    if (!process_.waitForFinished(FocusReports::kWaitMs)) process_.kill();
    process_.waitForFinished();
  }

  // Up once it has taken on a window; it announces itself on the root window before that. Where
  // it is not, the failure says what openbox printed.
  testing::AssertionResult Up() {
    if (up_) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "openbox did not start: " << process_.readAll().toStdString();
  }

 private:
  explicit OpenboxWindowManager(const QString& openbox) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(openbox, {"--sm-disable"});
    // A window mapped while openbox starts up can be left unmanaged for good: so a fresh probe
    // every few seconds until one is taken on.
    const X11Client client;
    const QDeadlineTimer deadline(3 * FocusReports::kWaitMs);
    while (!up_ && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
      const OtherProgram probe("probe", "Probe");
      up_ =
          QTest::qWaitFor([&] { return client.HasProperty(probe.window(), "WM_STATE"); }, kProbeMs);
    }
  }

  static constexpr int kProbeMs = 3000;
  QProcess process_;
  bool up_ = false;
};

}  // namespace k5w
