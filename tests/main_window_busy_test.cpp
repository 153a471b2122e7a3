#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "commands.h"
#include "gate.h"
#include "main_window_fixture.h"
#include "settings_record.h"
#include "system_command_server.h"

// While the device thread talks to the mouse the window keeps answering: APPLY and Factory Reset
// wait, a second APPLY is turned away, what the user types is kept as an edit, Alt+P still shows
// the Pairing page, and Escape, the close box and a close request end the window only once the
// write under way has ended.

namespace k5w {
namespace {

using sim::Unit;
namespace cmd = command_code;

// Holds the device thread inside the first command with a given code until the test lets it
// go, so that the window can be looked at while a sequence runs.
class CommandGate final : public HidBackend {
 public:
  CommandGate(HidBackend& inner, uint8_t code) : inner_(inner), code_(code) {}

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    return inner_.Enumerate(vendorId, productId);
  }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    std::unique_ptr<HidDevice> device = inner_.Open(path, error);
    if (!device) return nullptr;
    return std::make_unique<GatedDevice>(std::move(device), *this);
  }

  bool Reached() { return gate_.Reached(); }
  void Open() { gate_.Open(); }

 private:
  class GatedDevice final : public ForwardingDevice {
   public:
    GatedDevice(std::unique_ptr<HidDevice> inner, CommandGate& owner)
        : ForwardingDevice(std::move(inner)), owner_(owner) {}
    HidError SetFeature(std::span<const uint8_t> report) override {
      if (report.size() > 1 && report[1] == owner_.code_) owner_.gate_.Wait();
      return ForwardingDevice::SetFeature(report);
    }

   private:
    CommandGate& owner_;
  };

  HidBackend& inner_;
  const uint8_t code_;
  test::Gate gate_;
};

class MainWindowBusyTest : public test::MainWindowFixture {
 protected:
  MainWindowBusyTest() { SetHidBackend(gate_); }
  ~MainWindowBusyTest() override { gate_.Open(); }

  // The mouse on its cable, the window shown, a CPI edited and APPLY pressed: the device thread
  // is held inside the write of the sensor group.
  void ApplyHeldInTheWrite() {
    PlugWired();
    CUpdaterDlg& window = Start();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit& cpi = *window.BasicPage().Edit(kCpi1XBox);
    cpi.selectAll();
    QTest::keyClicks(&cpi, "1600");
    ClearRecords();
    QTest::mouseClick(window.Button(kApplyButton), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return gate_.Reached(); }));
  }

  // What the mouse holds in its first CPI level.
  uint16_t HeldCpi() {
    SettingsRecord held;
    ParseBlock(model_->Mouse().block, held);
    return held.cpiLevels[0].cpiX;
  }
  int Writes() {
    int writes = 0;
    for (const test::SentCommand& command : Commands()) {
      if (command.code == cmd::kWriteSensorSettings) ++writes;
    }
    return writes;
  }

  static constexpr int kCpi1XBox = 1020;
  CommandGate gate_{counter_, cmd::kWriteSensorSettings};
};

TEST_F(MainWindowBusyTest, WhileAWriteRunsTheButtonsWaitAndASecondApplyIsIgnored) {
  ApplyHeldInTheWrite();
  CUpdaterDlg& window = Window();

  EXPECT_FALSE(window.Button(kApplyButton)->isEnabled());
  EXPECT_FALSE(window.Button(kFactoryResetButton)->isEnabled());
  window.OnApply();
  window.OnFactoryReset();
  // The tab control is no device control: Alt+P shows the Pairing page at once.
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(Tabs()->currentIndex(), kPairingTab);

  gate_.Open();
  Settle();
  EXPECT_EQ(Writes(), 1);
  const std::vector<test::SentCommand> readAndWrite = {
      {sim::Unit::WiredMouse, cmd::kReadConfigBlock},
      {sim::Unit::WiredMouse, cmd::kWriteSensorSettings}};
  EXPECT_EQ(Commands(), readAndWrite) << "no factory reset after the write";
  EXPECT_EQ(HeldCpi(), 1600);
  // APPLY is dark for the applied edit.
  EXPECT_FALSE(window.Button(kApplyButton)->isEnabled());
  EXPECT_TRUE(window.Button(kFactoryResetButton)->isEnabled());
}

// The write works on a copy of what APPLY found: what the user types meanwhile lands in the box
// it was typed into and stays an edit, to be applied next.
TEST_F(MainWindowBusyTest, WhatIsTypedWhileAWriteRunsIsKeptAsAnEdit) {
  ApplyHeldInTheWrite();
  CUpdaterDlg& window = Window();
  QLineEdit& cpi = *window.BasicPage().Edit(kCpi1XBox);
  cpi.setFocus();
  cpi.selectAll();
  QTest::keyClicks(&cpi, "800");
  QTest::keyClick(&cpi, Qt::Key_Tab);

  gate_.Open();
  Settle();
  EXPECT_EQ(HeldCpi(), 1600);
  EXPECT_EQ(cpi.text(), "800");
  EXPECT_EQ(g_settings.cpiLevels[0].cpiX, 800);
  EXPECT_TRUE(window.Button(kApplyButton)->isEnabled());
}

// A way of closing the window, asked for while the write is held, and whether it arrives at
// once or through the event loop.
struct Closing {
  const char* name;
  void (*close)(CUpdaterDlg& window);
  bool posted;
};

void PrintTo(const Closing& c, std::ostream* os) {
  *os << c.name;
}

class ClosingWhileBusyTest : public MainWindowBusyTest,
                             public testing::WithParamInterface<Closing> {};

// The window stays until the write has ended, and the mouse holds the whole group.
TEST_P(ClosingWhileBusyTest, EndsTheWindowOnceTheWriteHasEnded) {
  ApplyHeldInTheWrite();
  CUpdaterDlg& window = Window();

  GetParam().close(window);
  if (GetParam().posted) QTest::qWait(100);
  EXPECT_TRUE(window.isVisible());

  gate_.Open();
  EXPECT_TRUE(WaitUntil([&window] { return !window.isVisible(); }));
  EXPECT_EQ(Writes(), 1);
  EXPECT_EQ(HeldCpi(), 1600);
}

INSTANTIATE_TEST_SUITE_P(
    Closings, ClosingWhileBusyTest,
    testing::Values(Closing{"Escape",
                            [](CUpdaterDlg& window) { QTest::keyClick(&window, Qt::Key_Escape); },
                            false},
                    Closing{"CloseBox", [](CUpdaterDlg& window) { window.close(); }, false},
                    Closing{"CloseRequest",
                            [](CUpdaterDlg&) { ASSERT_TRUE(SendSystemCommand(kCloseCommandId)); },
                            true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace k5w
