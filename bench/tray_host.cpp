// The panel of a desktop for bench/tray_idle.sh: a StatusNotifierWatcher with a host, and a
// notification service, on the session bus. Prints "registered <service>" for each tray icon
// that registers, and runs until it is ended.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "fake_desktop.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  k5w::test::FakeDesktop desktop;
  qsizetype announced = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const QStringList items = desktop.Watcher().RegisteredStatusNotifierItems();
    for (; announced < items.size(); ++announced) {
      std::printf("registered %s\n", qPrintable(items.at(announced)));
      std::fflush(stdout);
    }
  });
  constexpr int kPollMs = 50;
  poll.start(kPollMs);
  return QCoreApplication::exec();
}
