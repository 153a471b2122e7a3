#pragma once

#include <xcb/xcb.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "focus_reports.h"

namespace k5w {

// Another program with a window of the WM_CLASS given (x11_window_helper), on the X display
// named or on DISPLAY, for as long as this object lives.
class OtherProgram {
 public:
  OtherProgram(const QString& instance, const QString& name, const QString& display = {}) {
    if (!display.isEmpty()) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("DISPLAY", display);
      process_.setProcessEnvironment(environment);
    }
    process_.start(K5W_X11_WINDOW_PATH, {instance, name});
    if (process_.waitForReadyRead(FocusReports::kWaitMs)) {
      window_ = process_.readLine().trimmed().toUInt();
    }
  }
  ~OtherProgram() { Close(); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  xcb_window_t window() const { return window_; }

  // The program ends when its input closes, and its window goes with it.
  void Close() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(FocusReports::kWaitMs)) process_.kill();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
  xcb_window_t window_ = XCB_WINDOW_NONE;
};

}  // namespace k5w
