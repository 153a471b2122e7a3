/*
 * Turns steady-clock spans into milliseconds, prints a series of them as one line, and drives the
 * Qt event loop while a condition is awaited.
 */
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace k5w::bench {

using Steady = std::chrono::steady_clock;

inline double Ms(Steady::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline void PrintFigures(const std::string& what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double share) {
    // The index is rounded down: of 10 sorted runs the median is index 5, p99 index 9. There must
    // be at least one run.
    return ms[std::min(ms.size() - 1, static_cast<size_t>(share * static_cast<double>(ms.size())))];
  };
  std::printf("%-52s median %7.1f ms, p99 %7.1f ms, max %7.1f ms (%zu runs)\n", what.c_str(),
              at(0.5), at(0.99), ms.back(), ms.size());
}

// Runs the window's events until done() holds; false after five seconds.
template <typename Done>
bool RunUntil(Done done) {
  // Wakes the blocking processEvents below, so done() and the limit are checked even when nothing
  // else happens.
  QTimer tick;
  tick.start(1);
  QElapsedTimer limit;
  limit.start();
  while (!done()) {
    if (limit.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace k5w::bench
