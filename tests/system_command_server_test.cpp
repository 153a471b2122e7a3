/*
 * Runs the command server and its client in one process, over a local socket in the test's private
 * runtime folder. A command travels from SendSystemCommand, or from a raw peer, as a line of text
 * to the server, which turns it into a signal that a spy counts. Listen has to come before
 * sending, and waiting on a spy runs the event loop in which the server works.
 */
#include "system_command_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSignalSpy>

#include <fstream>

#include "runtime_dir_fixture.h"

namespace k5w {
namespace {

class SystemCommandServerTest : public test::RuntimeDirFixture {
 protected:
  std::string SocketPath() const { return dir_ + "/k5w-config.sock"; }

  // A peer that writes bytes to the server's socket.
  void ConnectPeer(QLocalSocket& peer) {
    peer.connectToServer(QString::fromStdString(SocketPath()));
    ASSERT_TRUE(peer.waitForConnected());
  }

  SystemCommandServer server_;
  // The spies are declared after server_ because they connect to it on construction.
  QSignalSpy closeRequests_{&server_, &SystemCommandServer::closeRequested};
  QSignalSpy showRequests_{&server_, &SystemCommandServer::showRequested};
};

TEST_F(SystemCommandServerTest, CloseCommandFromAnotherProgramIsReported) {
  ASSERT_TRUE(server_.Listen());
  ASSERT_TRUE(SendSystemCommand(kCloseCommandId));
  ASSERT_TRUE(closeRequests_.wait());
  EXPECT_EQ(closeRequests_.count(), 1);
  EXPECT_EQ(showRequests_.count(), 0);
}

TEST_F(SystemCommandServerTest, ShowCommandOfASecondCopyIsReportedApart) {
  ASSERT_TRUE(server_.Listen());
  ASSERT_TRUE(SendSystemCommand(kShowWindowCommandId));
  ASSERT_TRUE(showRequests_.wait());
  EXPECT_EQ(showRequests_.count(), 1);
  EXPECT_EQ(closeRequests_.count(), 0);
}

TEST_F(SystemCommandServerTest, OtherLinesAreIgnored) {
  ASSERT_TRUE(server_.Listen());
  QLocalSocket peer;
  ConnectPeer(peer);
  // Only the last line is the close command: any line before it that counted would be
  // reported first.
  peer.write("801\n8020\n0802\n 802\n802 \n802\r\n0x322\nclose\n\n061728\n0xF120\nshow\n802\n");
  ASSERT_TRUE(closeRequests_.wait());
  // Exact matching is what keeps this at one: blanks, a carriage return, leading zeros or hex
  // spelling make a different line.
  EXPECT_EQ(closeRequests_.count(), 1);
  EXPECT_EQ(showRequests_.count(), 0);
}

TEST_F(SystemCommandServerTest, PeerWithAnOverlongLineIsDropped) {
  ASSERT_TRUE(server_.Listen());
  // The first input is a finished line that is too long; the second has no newline at all, so the
  // limit must act before a line ends. Both contain the close command's digits, yet no close is
  // reported.
  for (const char* bytes :
       {"00000000000000000000000000000000802\n", "8028028028028028028028028028"}) {
    SCOPED_TRACE(bytes);
    QLocalSocket peer;
    ConnectPeer(peer);
    QSignalSpy dropped(&peer, &QLocalSocket::disconnected);
    peer.write(bytes);
    ASSERT_TRUE(dropped.wait());
    EXPECT_EQ(closeRequests_.count(), 0);
  }
}

TEST_F(SystemCommandServerTest, SocketIsTheOwnersOnly) {
  ASSERT_TRUE(server_.Listen());
  struct stat info {};
  // lstat looks at the path itself, so a link to a socket elsewhere would not pass.
  ASSERT_EQ(lstat(SocketPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_uid, getuid());
  // 077 covers the group's and others' bits: mode 0600 leaves 0, while 0640 would leave 040.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SystemCommandServerTest, SocketLeftByADeadCopyIsReplaced) {
  // A plain file stands in for the leftover. Binding a local socket fails while its path exists,
  // so Listen has to clear it.
  std::ofstream(SocketPath()) << "stale";
  ASSERT_TRUE(server_.Listen());
  ASSERT_TRUE(SendSystemCommand(kCloseCommandId));
  EXPECT_TRUE(closeRequests_.wait());
}

TEST_F(SystemCommandServerTest, NothingToReachWhenNoCopyListens) {
  // Constructing server_ opens nothing; without Listen there is no socket to connect to.
  EXPECT_FALSE(SendSystemCommand(kCloseCommandId));
}

TEST_F(SystemCommandServerTest, NoSocketInAnotherUsersDirectory) {
  UseDirectoryOfAnotherUser();
  // Both ends refuse the folder, so neither offers nor sends a command there.
  EXPECT_FALSE(server_.Listen());
  EXPECT_FALSE(SendSystemCommand(kCloseCommandId));
}

}  // namespace
}  // namespace k5w
