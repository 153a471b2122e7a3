#include <cassert>

#include "clock.h"
#include "commands.h"
#include "connection_probe.h"
#include "device_id_texts.h"
#include "device_ids.h"
#include "info_texts.h"
#include "interface_name.h"
#include "listener.h"
#include "raw_mouse_reader.h"
#include "status_text.h"
#include "transport.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// Lets a newly arrived device bring up all its interfaces before it is talked to.
constexpr Millis kArrivalSettle{1100};

bool IsWiredMouse(const std::string& name) {
  return NamesDevice(name, g_vendorIdText, g_wiredPidText);
}

bool IsReceiver(const std::string& name) {
  return NamesDevice(name, g_vendorIdText, g_receiverPidText);
}
}  // namespace

void CUpdaterDlg::OnDeviceChange(DeviceChange event, const std::string& name) {
  m_sequences.Start([this, event, name] { ChangeDevice(event, name); }, nullptr);
}

// A device announces each of its interfaces; the state tests make only the first one act.
void CUpdaterDlg::ChangeDevice(DeviceChange event, const std::string& name) {
  assert(m_sequences.OnDeviceThread());
  if (event == DeviceChange::Removal) {
    // A cable whose reading failed left no device: its removal still looks for the receiver.
    if (IsWiredMouse(name) && ConnectionState != Connection::Wireless) {
      OnWiredLeft();
    } else if (IsReceiver(name) && g_receiverPresent == 1) {
      OnReceiverLeft();
    }
  } else {
    if (IsWiredMouse(name) && ConnectionState != Connection::Wired) {
      OnWiredArrived();
    } else if (IsReceiver(name) && g_receiverPresent == 0) {
      OnReceiverArrived();
    }
  }
}

void CUpdaterDlg::OnWiredLeft() {
  ClearLabel(kMouseVersionLabel);
  ClearBattery();
  if (OpenUnit(kReceiverProductId)) {
    // The receiver has been up all along: no settling wait.
    g_receiverPresent = 1;
    EnablePairButton(true);
    ConnectionState = Connection::Wireless;
    StartListener();
    if (RefreshStatus(Connection::Wireless) != kStatusSuccess) {
      SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
    }
    return;
  }
  EnableAll(false);
  SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
  ConnectionState = Connection::NoDevice;
  ClearLabel(kDongleVersionLabel);
  ClearBattery();
  ClearLabel(kSignalLevelLabel);
}

void CUpdaterDlg::OnReceiverLeft() {
  g_receiverPresent = 0;
  EnablePairButton(false);
  m_rawReader->Stop();
  if (ConnectionState == Connection::Wired) {
    m_mouseLink = kMouseLinkOurs;
    ClearLabel(kDongleVersionLabel);
    ClearLabel(kSignalLevelLabel);
    return;
  }
  g_listenerActive = 0;
  m_mouseLink = kMouseLinkUnknown;
  EnableAll(false);
  ConnectionState = Connection::NoDevice;
  ClearLabel(kDongleVersionLabel);
  ClearLabel(kMouseVersionLabel);
  SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
  ClearLabel(kUnusedLabel1030);
  ClearBattery();
  ClearLabel(kSignalLevelLabel);
}

void CUpdaterDlg::OnWiredArrived() {
  ConnectionState = Connection::Wired;
  if (!OpenUnit(kWiredProductId)) {
    // Stays Wired, so further arrivals of the cable are ignored until it is pulled again.
    SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
    return;
  }
  GetClock().Sleep(kArrivalSettle);
  StartListener();
  SetLabel(kConnectionLabel, QString::fromUtf8(kWiredText));
  RefreshStatus(Connection::Wired);
}

void CUpdaterDlg::OnReceiverArrived() {
  g_receiverPresent = 1;
  EnablePairButton(true);
  // Raw input exists only while the receiver does; without it no movement starts a reconnect.
  m_rawReader->Start();
  if (ConnectionState == Connection::NoDevice) {
    if (!OpenUnit(kReceiverProductId)) return;
    GetClock().Sleep(kArrivalSettle);
    ConnectionState = Connection::Wireless;
    StartListener();
    RefreshStatus(Connection::Wireless);
  } else if (ConnectionState == Connection::Wired) {
    InfoReply info{};
    if (OpenUnit(kReceiverProductId) &&
        CheckLinkThen([&info] { return GetDongleInfo(info); }) == kStatusSuccess) {
      SetLabel(kDongleVersionLabel, QString::fromStdString(VersionText(DongleFirmwareWord(info))));
    }
    ReopenWiredMouse();
  }
}

void CUpdaterDlg::PostRawInput(const std::string& deviceName) {
  // Runs on the reader's thread. Only the first movement while no device is talked to counts,
  // so while one input waits its turn the next ones are not handed on.
  if (m_rawInputPending.exchange(true)) return;
  OnRawInput(deviceName);
}

void CUpdaterDlg::OnRawInput(const std::string& deviceName) {
  m_sequences.Start(
      [this, deviceName] {
        m_rawInputPending = false;
        if (ConnectionState != Connection::NoDevice || m_rawProbeDone != 0) return;
        if (!IsReceiver(deviceName)) return;
        m_rawProbeDone = 1;
        ReconnectNow();
      },
      nullptr);
}

}  // namespace k5w
