#include "kwin_focus_source.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include "focus_reports.h"
#include "session_bus_names.h"
#include "x11_other_program.h"

namespace k5w {
namespace {

constexpr char kScriptName[] = "k5w-config-focus";

QDBusMessage ActivatedCall(const QString& appId) {
  QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kFocusObjectPath, kFocusInterface,
                                                     QStringLiteral("Activated"));
  call.setArguments({appId});
  return call;
}

// Calls Activated from the connection given, as KWin's script or another program would, and
// waits for the answer without holding up this thread's event loop, which serves the source.
QDBusMessage CallActivated(const QDBusConnection& caller, const QString& appId) {
  QDBusPendingCall pending = caller.asyncCall(ActivatedCall(appId));
  if (!QTest::qWaitFor([&] { return pending.isFinished(); }, FocusReports::kWaitMs)) return {};
  return pending.reply();
}

// KWin's scripting object as a stand-in on a connection of its own, which answers from a thread
// of its own while the source waits for it on this one. It records the calls it is sent.
class StandInScripting : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

 public:
  explicit StandInScripting(int loadAnswer) : m_loadAnswer(loadAnswer) {}

  QStringList Calls() const {
    const QMutexLocker lock(&m_mutex);
    return m_calls;
  }

 public slots:
  int loadScript(const QString& filePath, const QString& pluginName) {
    Record("loadScript " + filePath + " " + pluginName);
    return m_loadAnswer;
  }
  void start() { Record("start"); }
  bool unloadScript(const QString& pluginName) {
    Record("unloadScript " + pluginName);
    return true;
  }

 private:
  void Record(const QString& call) {
    const QMutexLocker lock(&m_mutex);
    m_calls.append(call);
  }

  const int m_loadAnswer;
  mutable QMutex m_mutex;
  QStringList m_calls;
};

class StandInKWin {
 public:
  explicit StandInKWin(int loadAnswer = 1)
      : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in-kwin")),
        m_scripting(loadAnswer) {
    m_thread.start();
    m_scripting.moveToThread(&m_thread);
    m_connection.registerObject("/Scripting", &m_scripting, QDBusConnection::ExportAllSlots);
    m_registered = m_connection.registerService("org.kde.KWin");
  }
  ~StandInKWin() {
    m_connection.unregisterService("org.kde.KWin");
    m_connection.unregisterObject("/Scripting");
    QDBusConnection::disconnectFromBus("stand-in-kwin");
    m_thread.quit();
    m_thread.wait();
  }
  StandInKWin(const StandInKWin&) = delete;
  StandInKWin& operator=(const StandInKWin&) = delete;

  bool registered() const { return m_registered; }
  const QDBusConnection& connection() const { return m_connection; }
  QStringList Calls() const { return m_scripting.Calls(); }

 private:
  QDBusConnection m_connection;
  QThread m_thread;
  StandInScripting m_scripting;
  bool m_registered = false;
};

// This process as the window: it holds the window's name on the bus, which KWin's script calls.
class KWinFocusSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs under dbus-run-session";
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(kBusName));
  }
  void TearDown() override { QDBusConnection::sessionBus().unregisterService(kBusName); }

  FocusReports reports_;
};

TEST_F(KWinFocusSourceTest, LoadsTheScriptAndHearsKWinOnly) {
  const StandInKWin kwin;
  ASSERT_TRUE(kwin.registered());
  {
    KWinFocusSource source(QDBusConnection::sessionBus(), K5W_FOCUS_SCRIPT_PATH);
    ASSERT_EQ(source.Start(reports_.Listener()), std::nullopt);
    EXPECT_EQ(source.Name(), "KWin");
    EXPECT_EQ(kwin.Calls(),
              QStringList({"unloadScript k5w-config-focus",
                           "loadScript " K5W_FOCUS_SCRIPT_PATH " k5w-config-focus", "start"}));

    EXPECT_EQ(CallActivated(kwin.connection(), "steam_app_4711").type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(reports_.WaitFor({"steam_app_4711", "", false}));

    QDBusConnection stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stranger");
    const QDBusMessage refused = CallActivated(stranger, "intruder");
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied");
    QDBusConnection::disconnectFromBus("stranger");
    EXPECT_EQ(reports_.all(), std::vector<FocusedProgram>({{"steam_app_4711", "", false}}));
  }
  EXPECT_EQ(kwin.Calls().last(), "unloadScript k5w-config-focus");
}

// KWin keeps X11 classes in lower case; Qt names this program's windows on Wayland after the
// executable, here the test's.
TEST_F(KWinFocusSourceTest, AWindowOfThisProgramIsOursInAnyCase) {
  const StandInKWin kwin;
  KWinFocusSource source(QDBusConnection::sessionBus(), K5W_FOCUS_SCRIPT_PATH);
  ASSERT_EQ(source.Start(reports_.Listener()), std::nullopt);
  CallActivated(kwin.connection(), "KWin_Focus_Source_Test");
  EXPECT_TRUE(reports_.WaitFor({"KWin_Focus_Source_Test", "", true}));
  CallActivated(kwin.connection(), "kwin_focus_source_test");
  EXPECT_TRUE(reports_.WaitFor({"kwin_focus_source_test", "", true}));
  CallActivated(kwin.connection(), "kwin_focus_source_test2");
  EXPECT_TRUE(reports_.WaitFor({"kwin_focus_source_test2", "", false}));
}

TEST_F(KWinFocusSourceTest, SaysWhyItCannotStart) {
  const auto failure = [this](const QString& scriptPath) {
    KWinFocusSource source(QDBusConnection::sessionBus(), scriptPath);
    return source.Start(reports_.Listener()).value_or("started");
  };
  EXPECT_NE(failure(K5W_FOCUS_SCRIPT_PATH).find("KWin is not on the session bus"),
            std::string::npos);
  {
    const StandInKWin kwin;
    EXPECT_NE(failure("/nonexistent/k5w-focus.js").find("/nonexistent/k5w-focus.js"),
              std::string::npos);
  }
  {
    const StandInKWin kwin(/*loadAnswer=*/-1);
    EXPECT_NE(failure(K5W_FOCUS_SCRIPT_PATH).find("KWin could not load"), std::string::npos);
  }
  {
    const StandInKWin kwin;
    QDBusConnection::sessionBus().unregisterService(kBusName);
    EXPECT_NE(failure(K5W_FOCUS_SCRIPT_PATH).find("org.k5w.config"), std::string::npos);
  }
  EXPECT_TRUE(reports_.all().empty());
}

// A real KWin, headless on a virtual output, with Xwayland for the programs brought in front.
class RealKWin {
 public:
  RealKWin() {
    const QString kwin = QStandardPaths::findExecutable("kwin_wayland");
    if (kwin.isEmpty()) return;
    installed_ = true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      environment.remove(name);
    }
    environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    // KWin's own Qt platform, which it otherwise takes only when started by the session.
    environment.insert("KWIN_FORCE_OWN_QPA", "1");
    process_.setProcessEnvironment(environment);
    const QStringList arguments = {kwin,         "--virtual", "--no-lockscreen",
                                   "--xwayland", "--socket",  "wayland-k5w-test"};
    // The installed binary asks for a file capability that containers may not grant; through the
    // dynamic loader it runs without.
    const QString loader = "/lib64/ld-linux-x86-64.so.2";
    if (QFile::exists(loader)) {
      process_.start(loader, arguments);
    } else {
      process_.start(kwin, arguments.mid(1));
    }
    QDBusConnectionInterface* const bus = QDBusConnection::sessionBus().interface();
    if (QTest::qWaitFor(
            [&] {
              display_ = XwaylandDisplay();
              return bus->isServiceRegistered("org.kde.KWin").value() && !display_.isEmpty();
            },
            FocusReports::kWaitMs)) {
      return;
    }
    display_.clear();
  }
  ~RealKWin() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(FocusReports::kWaitMs)) process_.kill();
    process_.waitForFinished();
  }
  RealKWin(const RealKWin&) = delete;
  RealKWin& operator=(const RealKWin&) = delete;

  bool installed() const { return installed_; }
  // The X display of KWin's Xwayland; empty unless KWin is up.
  const QString& display() const { return display_; }

 private:
  // Xwayland is KWin's child and carries its display as an argument.
  QString XwaylandDisplay() const {
    const QString parent = QString::number(process_.processId());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
      QFile stat("/proc/" + pid + "/stat");
      QFile commandLine("/proc/" + pid + "/cmdline");
      if (!stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly)) continue;
      // pid (comm) state ppid ...: the name in parentheses may hold spaces.
      const QByteArray line = stat.readAll();
      const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
      if (fields.size() < 2 || fields[1] != parent.toLatin1() || !line.contains("(Xwayland)")) {
        continue;
      }
      for (const QByteArray& argument : commandLine.readAll().split('\0')) {
        if (argument.startsWith(':')) return QString::fromLatin1(argument);
      }
    }
    return {};
  }

  QTemporaryDir runtime_;
  QProcess process_;
  bool installed_ = false;
  QString display_;
};

TEST_F(KWinFocusSourceTest, ReportsEachProgramKWinBringsInFront) {
  const RealKWin kwin;
  if (!kwin.installed()) GTEST_SKIP() << "kwin_wayland is not installed";
  ASSERT_FALSE(kwin.display().isEmpty()) << "KWin did not start";
  {
    KWinFocusSource source(QDBusConnection::sessionBus(), K5W_FOCUS_SCRIPT_PATH);
    ASSERT_EQ(source.Start(reports_.Listener()), std::nullopt);

    // KWin brings each new window in front, and the one before when it closes.
    const OtherProgram alpha("alpha-term", "FocusAlpha", kwin.display());
    EXPECT_TRUE(reports_.WaitFor({"focusalpha", "", false}));
    OtherProgram beta("beta-term", "steam_app_4711", kwin.display());
    EXPECT_TRUE(reports_.WaitFor({"steam_app_4711", "", false}));
    beta.Close();
    EXPECT_TRUE(reports_.WaitFor({"focusalpha", "", false}));
    const OtherProgram own("own", "kwin_focus_source_test", kwin.display());
    EXPECT_TRUE(reports_.WaitFor({"kwin_focus_source_test", "", true}));
  }
  QDBusMessage loaded = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                       "org.kde.kwin.Scripting", "isScriptLoaded");
  loaded.setArguments({QString(kScriptName)});
  const QDBusMessage answer = QDBusConnection::sessionBus().call(loaded);
  ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
  EXPECT_FALSE(answer.arguments().value(0).toBool()) << "the script stays loaded in KWin";
}

}  // namespace
}  // namespace k5w

#include "kwin_focus_source_test.moc"
