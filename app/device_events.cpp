#include <QComboBox>

#include <array>
#include <cassert>

#include "device_ids.h"
#include "info_texts.h"
#include "settings_record.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr int kPollingRateList = 1061;  // on the Advanced page

// A polling-rate report's argument, the entry of the polling list it selects and the rate code
// stored. 2000 Hz and 4000 Hz exist only through the receiver; any other argument stands for
// 4000 Hz.
struct PollingRateReport {
  uint8_t argument;
  bool wirelessOnly;
  int listIndex;
  uint8_t rateCode;
};
constexpr std::array kPollingRateReports = {
    PollingRateReport{kPollingRate1000, false, 0, kPollingRate1000},
    PollingRateReport{kPollingRate2000, true, 1, kPollingRate2000},
    PollingRateReport{kPollingRate4000, true, 2, kPollingRate4000},
};
constexpr PollingRateReport kOtherPollingRate{0, false, 2, kPollingRate4000};

const PollingRateReport& PollingRateReportFor(uint8_t argument) {
  for (const PollingRateReport& report : kPollingRateReports) {
    if (report.argument == argument) return report;
  }
  return kOtherPollingRate;
}

// Link states the receiver reports when the mouse behind it is lost.
constexpr uint8_t kLinkLostArguments[] = {0xF0, 0xF1};

bool IsLinkLost(uint8_t argument) {
  for (uint8_t lost : kLinkLostArguments) {
    if (argument == lost) return true;
  }
  return false;
}

using EventHandler = void (CUpdaterDlg::*)(const DeviceEvent&);
}  // namespace

void CUpdaterDlg::HandleDeviceEvent(const DeviceEvent& event) {
  m_sequences.Start([this, event] { DispatchDeviceEvent(event); }, nullptr);
}

// Runs on the device thread in its turn, so the connection state is as the work before it left
// it; what the report changes on the screen and in the records goes to the user-interface thread.
void CUpdaterDlg::DispatchDeviceEvent(const DeviceEvent& event) {
  assert(m_sequences.OnDeviceThread());
  struct CodeHandler {
    uint8_t code;
    EventHandler handle;
  };
  static constexpr CodeHandler kHandlers[] = {
      {event_code::kPollingRate, &CUpdaterDlg::OnPollingRateReport},
      {event_code::kIdentity, &CUpdaterDlg::OnIdentityReport},
      {event_code::kLink, &CUpdaterDlg::OnLinkReport},
      {event_code::kBattery, &CUpdaterDlg::OnBatteryReport},
  };
  for (const CodeHandler& handler : kHandlers) {
    if (handler.code == event.Code()) (this->*handler.handle)(event);
  }
}

// On the cable the list shows the cable's fixed rate and the records keep the stored wireless
// rate, whatever the mouse reports: the next Apply of the general group must not overwrite it.
void CUpdaterDlg::OnPollingRateReport(const DeviceEvent& event) {
  if (m_mouseLink != kMouseLinkOurs || ConnectionState == Connection::Wired) return;
  const PollingRateReport& report = PollingRateReportFor(event.Argument());
  if (report.wirelessOnly && ConnectionState != Connection::Wireless) return;
  m_sequences.OnUi([this, report] {
    // Set directly, so the page sees no choice of the user.
    m_advancedPage.Combo(kPollingRateList)->setCurrentIndex(report.listIndex);
    g_appliedSettings.pollingRate = report.rateCode;
    g_settings.pollingRate = report.rateCode;
    // The two records may now agree where they did not.
    RefreshApplyButton();
  });
}

void CUpdaterDlg::OnIdentityReport(const DeviceEvent& event) {
  if (event.Value() != kWiredProductId) EnableAll(false);
}

void CUpdaterDlg::OnLinkReport(const DeviceEvent& event) {
  if (ConnectionState != Connection::Wireless || !IsLinkLost(event.Argument())) return;
  // The next movement of the mouse through the receiver may start a reconnect.
  m_rawProbeDone = 0;
  EnableAll(false);
  ConnectionState = Connection::NoDevice;
  ClearLabel(kMouseVersionLabel);
  SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
  ClearLabel(kUnusedLabel1030);
  ClearBattery();
  ClearLabel(kSignalLevelLabel);
}

void CUpdaterDlg::OnBatteryReport(const DeviceEvent& event) {
  if (m_mouseLink != kMouseLinkOurs) return;
  if (ConnectionState == Connection::NoDevice) {
    ReconnectNow();
    return;
  }
  ShowBattery(event.Argument());
}

}  // namespace k5w
