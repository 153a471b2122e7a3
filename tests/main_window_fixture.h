#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "device_globals.h"
#include "device_id_texts.h"
#include "device_ids.h"
#include "forwarding_device.h"
#include "hid_notification_source.h"
#include "message_box.h"
#include "scoped_variable.h"
#include "sim_fixture.h"
#include "sysfs_named_backend.h"
#include "temp_dir.h"
#include "updater_dlg.h"

namespace k5w::test {

// One command the simulated devices received: the unit it went to and its command code.
struct SentCommand {
  sim::Unit unit;
  uint8_t code;
  bool operator==(const SentCommand&) const = default;
};

inline void PrintTo(const SentCommand& command, std::ostream* os) {
  *os << (command.unit == sim::Unit::WiredMouse ? "wired" : "receiver") << ":0x" << std::hex
      << int{command.code} << std::dec;
}

// A fresh XDG_RUNTIME_DIR while it lives, so that a window under test listens for close requests
// where no running copy of the tool and no other test does.
class PrivateRuntimeDir {
 public:
  // The tool uses a runtime folder only when no one else may enter it.
  PrivateRuntimeDir() {
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  }

 private:
  TempDir dir_{"k5w-window"};
  ScopedVariable variable_{"XDG_RUNTIME_DIR", dir_.path().c_str()};
};

// Counts the devices open through it. Reading threads close their own devices when their reads
// fail, so once every device is unplugged a test can wait for the count to fall to zero.
class OpenDeviceCounter final : public HidBackend {
 public:
  explicit OpenDeviceCounter(HidBackend& inner) : inner_(inner) {}

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    return inner_.Enumerate(vendorId, productId);
  }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    std::unique_ptr<HidDevice> device = inner_.Open(path, error);
    if (!device) return nullptr;
    return std::make_unique<CountedDevice>(std::move(device), open_);
  }
  int OpenDevices() const { return *open_; }

 private:
  class CountedDevice final : public ForwardingDevice {
   public:
    CountedDevice(std::unique_ptr<HidDevice> inner, std::shared_ptr<std::atomic<int>> open)
        : ForwardingDevice(std::move(inner)), open_(std::move(open)) {
      ++*open_;
    }
    ~CountedDevice() override { --*open_; }

   private:
    std::shared_ptr<std::atomic<int>> open_;
  };

  HidBackend& inner_;
  std::shared_ptr<std::atomic<int>> open_ = std::make_shared<std::atomic<int>>(0);
};

// Handles the window's events until its device sequences, and the work waiting behind them,
// have ended.
inline void SettleWindow(CUpdaterDlg& window) {
  constexpr int kLimitMs = 10000;
  EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.Busy(); }, kLimitMs))
      << "a device sequence did not end";
}

// The main window over the simulated devices on the virtual clock. The devices are listed under
// sysfs-like names, so that notices and raw input are recognised as a real device's are; message
// boxes are recorded instead of shown.
class MainWindowFixture : public SimFixture {
 protected:
  MainWindowFixture() { SetHidBackend(counter_); }
  // Every thread that reads a device (the listener, the raw mouse reader) ends before the
  // devices and the clock it uses go away. Unplugged first, the devices end the reads at once,
  // so that the window does not wait for them to time out.
  ~MainWindowFixture() override {
    model_->Plug(sim::Unit::WiredMouse, false);
    model_->Plug(sim::Unit::Receiver, false);
    window_.reset();
    ResetDeviceGlobals();
    for (int spin = 0; counter_.OpenDevices() > 0 && spin < 1000000; ++spin) {
      std::this_thread::yield();
    }
    EXPECT_EQ(counter_.OpenDevices(), 0) << "a reading thread did not end";
  }

  // Creates the window and runs its initialisation; returns once the first status display has
  // ended.
  CUpdaterDlg& Start() { return Start(notices_); }
  CUpdaterDlg& Start(HidNotificationSource& notices) {
    window_ = std::make_unique<CUpdaterDlg>(notices);
    window_->Initialize();
    Settle();
    return *window_;
  }
  void Settle() { SettleWindow(*window_); }
  CUpdaterDlg& Window() { return *window_; }

  // Plugs a unit in or out and hands the window the notices the device makes, one per
  // interface, as the system does.
  void Plug(sim::Unit unit) {
    model_->Plug(unit, true);
    Notify(DeviceChange::Arrival, InterfaceNames(unit));
  }
  void Unplug(sim::Unit unit) {
    const std::vector<std::string> names = InterfaceNames(unit);
    model_->Plug(unit, false);
    Notify(DeviceChange::Removal, names);
  }
  std::vector<std::string> InterfaceNames(sim::Unit unit) {
    const uint16_t productId = unit == sim::Unit::WiredMouse ? kWiredProductId : kReceiverProductId;
    std::vector<std::string> names;
    for (const HidInterfaceInfo& info : named_.Enumerate(kVendorId, productId)) {
      names.push_back(info.path);
    }
    return names;
  }
  void Notify(DeviceChange kind, const std::vector<std::string>& names) {
    for (const std::string& name : names) window_->OnDeviceChange(kind, name);
    Settle();
  }

  // Handles the window's events until the condition holds, for work handed over by another
  // thread; false if it did not come to hold within a generous limit.
  static bool WaitUntil(const std::function<bool()>& condition) {
    constexpr int kLimitMs = 10000;
    return QTest::qWaitFor(condition, kLimitMs);
  }

  // What the window shows once its sequences have ended.
  QString Text(int id) {
    Settle();
    return window_->Label(id)->text();
  }
  bool Enabled(int id) {
    Settle();
    return window_->Control(id)->isEnabled();
  }
  QPushButton* PairDongle() { return window_->PairingPage().Button(1025); }
  QTabWidget* Tabs() { return window_->Tab(kTabControl); }

  // The commands the devices received since the log was last cleared, in order.
  std::vector<SentCommand> Commands() {
    Settle();
    std::vector<SentCommand> sent;
    for (const sim::TransferRecord& record : model_->Log()) {
      if (record.op == sim::TransferOp::SetFeature && record.error == hid_error::kOk) {
        sent.push_back({record.unit, record.bytes[1]});
      }
    }
    return sent;
  }
  // Forgets the commands and pauses so far.
  void ClearRecords() {
    model_->ClearLog();
    clock_.ClearSleeps();
  }
  // The pauses of the window's device sequences, in ms.
  std::vector<int> Pauses() {
    Settle();
    std::vector<int> pauses;
    for (Millis pause : clock_.Sleeps(window_->DeviceThreadId())) {
      pauses.push_back(static_cast<int>(pause.count()));
    }
    return pauses;
  }

  PrivateRuntimeDir runtimeDir_;
  MessageBoxSeam::Recorder boxes_ = MessageBoxSeam::Record();
  SysfsNamedBackend named_{backend_};
  OpenDeviceCounter counter_{named_};
  PostedNotificationSource notices_;
  std::unique_ptr<CUpdaterDlg> window_;
};

}  // namespace k5w::test
