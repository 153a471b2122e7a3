#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "k5wctl_fixture.h"

// k5wctl's announcements of its writes on the session bus. ctest runs this program under
// dbus-run-session, so that the bus is a private one of its own.
namespace k5w::cli {
namespace {

using test::ProcessResult;

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusConnection = std::unique_ptr<sd_bus, BusCloser>;

// What a listener that matches the interface hears of the announcement of a command.
std::string Announced(const std::string& command) {
  return "broadcast /org/k5w/config org.k5w.config.Changes.SettingsWritten(s \"" + command + "\")";
}

// The test's own connection to the session bus: it hears every signal of the announcement
// interface, and sees connections leave the bus.
class AnnouncementListener {
 public:
  // False without a session bus.
  bool Open() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    bus_.reset(bus);
    return sd_bus_add_match(bus, nullptr, "type='signal',interface='org.k5w.config.Changes'",
                            OnAnnouncement, this) >= 0 &&
           sd_bus_add_match(bus, nullptr,
                            "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
                            OnOwnerChanged, this) >= 0;
  }

  // Everything heard since the last call. The bus passes messages on in the order it takes them,
  // so once a connection opened now has been seen leaving, whatever a program that ended before
  // sent has arrived.
  std::vector<std::string> Take() {
    const std::optional<std::string> marker = PassingConnection();
    if (!marker) {
      ADD_FAILURE() << "cannot open a second connection to the session bus";
      return std::exchange(heard_, {});
    }
    while (!gone_.contains(*marker)) {
      int result = sd_bus_process(bus_.get(), nullptr);
      if (result == 0) result = sd_bus_wait(bus_.get(), UINT64_MAX);
      if (result < 0) {
        ADD_FAILURE() << "the session bus broke off: " << std::strerror(-result);
        break;
      }
    }
    return std::exchange(heard_, {});
  }

 private:
  // Connects, is given a name, and leaves at once.
  static std::optional<std::string> PassingConnection() {
    sd_bus* opened = nullptr;
    if (sd_bus_open_user(&opened) < 0) return std::nullopt;
    const BusConnection bus(opened);
    const char* name = nullptr;
    if (sd_bus_get_unique_name(bus.get(), &name) < 0) return std::nullopt;
    return name;
  }

  static int OnAnnouncement(sd_bus_message* message, void* listener, sd_bus_error*) {
    const char* destination = sd_bus_message_get_destination(message);
    const char* path = sd_bus_message_get_path(message);
    const char* member = sd_bus_message_get_member(message);
    const char* signature = sd_bus_message_get_signature(message, 1);
    const char* argument = nullptr;
    if (sd_bus_message_read_basic(message, 's', &argument) < 0) argument = "(none)";
    static_cast<AnnouncementListener*>(listener)->heard_.push_back(
        std::string(destination == nullptr ? "broadcast" : "to " + std::string(destination)) + " " +
        path + " org.k5w.config.Changes." + member + "(" + signature + " \"" + argument + "\")");
    return 0;
  }

  // NameOwnerChanged(name, old owner, new owner): a connection leaves with its unique name.
  static int OnOwnerChanged(sd_bus_message* message, void* listener, sd_bus_error*) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0 &&
        *newOwner == '\0') {
      static_cast<AnnouncementListener*>(listener)->gone_.insert(name);
    }
    return 0;
  }

  BusConnection bus_;
  std::vector<std::string> heard_;
  std::set<std::string> gone_;
};

// A socket that lets clients connect and never says a word to them: the kernel completes each
// connection, and nobody reads from it until the test looks at what arrived.
class SilentBus {
 public:
  explicit SilentBus(const std::filesystem::path& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listening_ = fd_ >= 0 &&
                 bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 listen(fd_, 4) == 0;
  }
  ~SilentBus() {
    if (fd_ >= 0) close(fd_);
  }
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;

  bool listening() const { return listening_; }
  std::string Address() const { return "unix:path=" + path_.string(); }

  // What the first client that connected sent before it left; nullopt when none connected.
  std::optional<std::string> FirstClientSaid() const {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return std::nullopt;
    std::string said;
    char buffer[256];
    for (ssize_t got = 0; (got = read(client, buffer, sizeof buffer)) > 0;) {
      said.append(buffer, static_cast<size_t>(got));
    }
    close(client);
    return said;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool listening_ = false;
};

class CliAnnouncementTest : public test::K5wctlFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener_.Open()) << "no session bus: run this test under dbus-run-session";
  }

  // A simulated mouse of its own, in the factory state, for the runs that follow.
  void FreshRuntimeDir(const std::string& name) {
    runtimeDir_ = dir_ / name;
    std::filesystem::create_directory(runtimeDir_);
    std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all);
  }

  AnnouncementListener listener_;
};

TEST_F(CliAnnouncementTest, EachWriteThatSucceededIsAnnouncedOnceWithItsCommand) {
  const std::string backup = (dir_ / "backup.json").string();
  variables_["XDG_CONFIG_HOME"] = (dir_ / "config").string();
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> announced;
  };
  // In order, on one simulated mouse: each row starts from what the rows above left.
  const Case cases[] = {
      {{"--simulate=wired", "status"}, kExitOk, {}},
      {{"--simulate=wired", "show"}, kExitOk, {}},
      {{"--simulate=wired", "dump"}, kExitOk, {}},
      {{"--simulate=wired", "backup", backup}, kExitOk, {}},
      {{"--simulate=wired", "set", "cpi1=1000"}, kExitOk, {Announced("set")}},
      {{"--simulate=wired", "--json", "set", "cpi2=1200", "lod=2mm"}, kExitOk, {Announced("set")}},
      // The mouse holds the value already: nothing is written.
      {{"--simulate=wired", "set", "cpi1=1000"}, kExitOk, {}},
      {{"--simulate=wired", "set", "cpi1=banana"}, kExitBadInput, {}},
      {{"--simulate=wired", "profile", "save", "Desktop"}, kExitOk, {}},
      // The mouse holds the profile already: nothing is written.
      {{"--simulate=wired", "profile", "apply", "Desktop"}, kExitOk, {}},
      {{"--simulate=wired", "restore", backup}, kExitOk, {Announced("restore")}},
      {{"--simulate=wired", "restore", (dir_ / "missing.json").string()}, kExitBadInput, {}},
      {{"--simulate=wired", "reset"}, kExitOk, {Announced("reset")}},
      {{"--simulate=wired", "profile", "apply", "Desktop"}, kExitOk, {Announced("profile")}},
      {{"--simulate=wireless", "set", "cpi1=1600"}, kExitOk, {Announced("set")}},
      {{"--simulate=wireless", "pair"}, kExitOk, {Announced("pair")}},
      // The receiver with no mouse answering behind it.
      {{"--simulate=off", "set", "cpi1=1200"}, kExitDeviceFailure, {}},
      {{"--simulate=off", "restore", backup}, kExitDeviceFailure, {}},
      {{"--simulate=off", "reset"}, kExitDeviceFailure, {}},
      {{"--simulate=off", "profile", "apply", "Desktop"}, kExitDeviceFailure, {}},
      {{"--simulate=off", "pair"}, kExitDeviceFailure, {}},
  };
  for (const Case& row : cases) {
    const ProcessResult run = K5wctl(row.arguments);
    const std::string command = testing::PrintToString(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << command << ": " << run.err;
    EXPECT_EQ(listener_.Take(), row.announced) << command;
  }
}

// A session without a bus, or with one that fails or stays silent: the write's result is all
// k5wctl reports, as without the announcement.
TEST_F(CliAnnouncementTest, AWriteEndsAsWithABusWhereThereIsNoneOrItFails) {
  FreshRuntimeDir("with-bus");
  const std::vector<std::string> set = {"--simulate=wired", "set", "cpi1=1000", "lod=2mm"};
  const ProcessResult withBus = K5wctl(set);
  ASSERT_EQ(withBus.exitCode, kExitOk) << withBus.err;
  ASSERT_EQ(listener_.Take(), std::vector<std::string>{Announced("set")});

  const SilentBus silent(dir_ / "silent-bus");
  ASSERT_TRUE(silent.listening()) << std::strerror(errno);
  const std::pair<const char*, std::optional<std::string>> sessions[] = {
      // No address, and no bus socket in the runtime directory.
      {"none", std::nullopt},
      {"missing", "unix:path=" + (dir_ / "no-bus-here").string()},
      {"silent", silent.Address()},
  };
  for (const auto& [name, address] : sessions) {
    FreshRuntimeDir(name);
    variables_["DBUS_SESSION_BUS_ADDRESS"] = address;
    const ProcessResult run = K5wctl(set);
    EXPECT_EQ(run.exitCode, withBus.exitCode) << name;
    EXPECT_EQ(run.out, withBus.out) << name;
    EXPECT_EQ(run.err, "") << name;
  }
  // k5wctl did knock at the silent socket: the greeting of a client that asks to be let in.
  const std::optional<std::string> said = silent.FirstClientSaid();
  ASSERT_TRUE(said.has_value()) << "k5wctl never connected to the silent bus";
  EXPECT_NE(said->find("AUTH"), std::string::npos) << *said;
  EXPECT_EQ(listener_.Take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace k5w::cli
