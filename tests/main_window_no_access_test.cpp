#include <gtest/gtest.h>

#include <QCoreApplication>

#include "main_window_fixture.h"
#include "qt_print.h"
#include "transport.h"

// A device of ours that is plugged in but may not be opened (no udev rule) is named once per
// run, in plain words; an absent device or another open error says nothing.

namespace k5w {
namespace {

using sim::Unit;

const QString kMouseNoAccess =
    "The mouse is plugged in, but this user may not open it. Install the udev rule "
    "70-k5w-config.rules (see the README) and plug the mouse in again.";
const QString kReceiverNoAccess =
    "The receiver is plugged in, but this user may not open it. Install the udev rule "
    "70-k5w-config.rules (see the README) and plug the receiver in again.";

class MainWindowNoAccessTest : public test::MainWindowFixture {
 protected:
  // The message waits for the handler that found the device to end.
  QStringList BoxesShown() {
    QCoreApplication::processEvents();
    return boxes_.Texts();
  }
};

struct DeniedUnit {
  const char* name;
  Unit unit;
  QString text;
};

void PrintTo(const DeniedUnit& denied, std::ostream* os) {
  *os << denied.name;
}

class NoAccessPerUnitTest : public MainWindowNoAccessTest,
                            public testing::WithParamInterface<DeniedUnit> {};

TEST_P(NoAccessPerUnitTest, SaysOnceAtStartUpAndNotAgainOnLaterArrivals) {
  model_->FailOpen(GetParam().unit, hid_error::kAccessDenied);
  model_->Plug(GetParam().unit, true);

  Start();

  EXPECT_EQ(BoxesShown().count(GetParam().text), 1);
  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");

  // Both devices arrive later, neither may be opened: nothing more is said.
  const Unit other = GetParam().unit == Unit::WiredMouse ? Unit::Receiver : Unit::WiredMouse;
  model_->FailOpen(other, hid_error::kAccessDenied);
  Unplug(GetParam().unit);
  Plug(GetParam().unit);
  Plug(other);

  const QStringList shown = BoxesShown();
  EXPECT_EQ(shown.count(GetParam().text), 1);
  EXPECT_EQ(shown.count(kMouseNoAccess) + shown.count(kReceiverNoAccess), 1);
  EXPECT_EQ(shown.count("regist input failed!"), 0) << "one cause, one message";
}

INSTANTIATE_TEST_SUITE_P(Units, NoAccessPerUnitTest,
                         testing::Values(DeniedUnit{"WiredMouse", Unit::WiredMouse, kMouseNoAccess},
                                         DeniedUnit{"Receiver", Unit::Receiver, kReceiverNoAccess}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowNoAccessTest, SaysSoWhenTheDeviceArrivesLaterAndOnlyThen) {
  Start();
  EXPECT_TRUE(BoxesShown().isEmpty());

  model_->FailOpen(Unit::WiredMouse, hid_error::kAccessDenied);
  Plug(Unit::WiredMouse);

  EXPECT_EQ(BoxesShown(), QStringList{kMouseNoAccess});
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
}

TEST_F(MainWindowNoAccessTest, TheMouseOnItsCableDeniedDoesNotKeepTheReceiverFromWorking) {
  model_->FailOpen(Unit::WiredMouse, hid_error::kAccessDenied);
  model_->Plug(Unit::WiredMouse, true);
  model_->Plug(Unit::Receiver, true);

  Start();

  EXPECT_EQ(BoxesShown(), QStringList{kMouseNoAccess});
  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
}

TEST_F(MainWindowNoAccessTest, SaysNothingWhenTheDeviceIsAbsentOrFailsForAnotherReason) {
  // Armed, but nothing is plugged in: the open finds no device at all.
  model_->FailOpen(Unit::WiredMouse, hid_error::kAccessDenied);
  model_->FailOpen(Unit::Receiver, hid_error::kAccessDenied);
  Start();
  EXPECT_TRUE(BoxesShown().isEmpty());

  model_->FailOpen(Unit::WiredMouse, hid_error::kGenFailure);
  model_->FailOpen(Unit::Receiver, hid_error::kGenFailure);
  Plug(Unit::Receiver);
  Plug(Unit::WiredMouse);

  EXPECT_TRUE(BoxesShown().isEmpty());
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
}

}  // namespace
}  // namespace k5w
