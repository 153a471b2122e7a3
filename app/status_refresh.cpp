#include <QPushButton>

#include <cassert>
#include <utility>

#include "block_read_pauses.h"
#include "commands.h"
#include "connection_probe.h"
#include "device_claim.h"
#include "device_ids.h"
#include "info_texts.h"
#include "listener.h"
#include "status_text.h"
#include "transport.h"
#include "unapplied_edits.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// Settle times of the reads of a refresh, in ms.
constexpr uint16_t kWiredMouseInfoDelay = 150;
constexpr uint16_t kWiredBatteryDelay = 300;
constexpr uint16_t kWirelessMouseInfoDelay = 350;
constexpr uint16_t kWirelessBatteryDelay = 350;
constexpr uint16_t kReconnectMouseInfoDelay = 300;

// A receiver firmware version of 2.00 or more read through the receiver is not shown.
constexpr uint16_t kShownDongleVersionLimit = 200;

// Link-check answers after which the alternative link check is asked instead.
constexpr uint8_t kLinkRetryStatuses[] = {kStatusBusy, kStatusLinkAlt8, kStatusLinkAlt11};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

bool AsksForAlternativeLinkCheck(CommandStatus status) {
  for (uint8_t retry : kLinkRetryStatuses) {
    if (status == retry) return true;
  }
  return false;
}
}  // namespace

// The device-held box has been closed. Where the wait left the window with no device, the device
// is looked for and read again, as at start-up; otherwise the user tries again with the button.
void CUpdaterDlg::RetryAfterHeld() {
  if (ConnectionState != Connection::NoDevice) return;
  DetectConnection();
  StartListener();
  ShowFirstStatus();
}

uint8_t CUpdaterDlg::RefreshStatus(Connection state) {
  assert(m_sequences.OnDeviceThread());
  if (state == Connection::Wired) return RefreshWired();
  if (state == Connection::Wireless) return RefreshWireless();
  return kStatusSuccess;
}

uint8_t CUpdaterDlg::RefreshWired() {
  InfoReply info{};
  CommandStatus status = GetMouseInfo(info, kWiredMouseInfoDelay);
  if (status != kStatusSuccess) return EndRefresh(status);
  m_mouseLink = kMouseLinkOurs;
  SetLabel(kMouseVersionLabel, Text(VersionText(MouseFirmwareWord(info))));
  uint8_t battery = 0;
  status = GetBatteryLevel(kWiredBatteryDelay, battery);
  if (status != kStatusSuccess) return EndRefresh(status);
  ShowBattery(battery);
  SettingsRecord read;
  status = ReadSettings(kWiredBlockDelay, read);
  if (status != kStatusSuccess) return EndRefresh(status);
  ShowReadSettings(read);
  ReadDongleVersionBesideCable();
  ReopenWiredMouse();
  return kStatusSuccess;
}

void CUpdaterDlg::ReadDongleVersionBesideCable() {
  if (!OpenUnit(kReceiverProductId)) return;
  g_receiverPresent = 1;
  EnablePairButton(true);
  InfoReply info{};
  if (CheckLinkThen([&info] { return GetDongleInfo(info); }) == kStatusSuccess) {
    SetLabel(kDongleVersionLabel, Text(VersionText(DongleFirmwareWord(info))));
  }
}

uint8_t CUpdaterDlg::RefreshWireless() {
  g_receiverPresent = 1;
  EnablePairButton(true);
  // Each link check and the command it guards go together, no other program between them.
  InfoReply info{};
  CommandStatus status = CheckLinkThen([&info] { return GetDongleInfo(info); });
  if (status != kStatusSuccess) return EndRefresh(status);
  const uint16_t dongleWord = DongleFirmwareWord(info);
  if (VersionNumber(dongleWord) < kShownDongleVersionLimit) {
    SetLabel(kDongleVersionLabel, Text(VersionText(dongleWord)));
  }
  // The mouse itself: if it does not answer, the user is offered pairing.
  status = CheckLinkThen([&info] { return GetMouseInfo(info, kWirelessMouseInfoDelay); });
  if (status != kStatusSuccess) return EndRefreshOnPairingPage(status);
  if (MouseProductId(info) != kWiredProductId) {
    m_mouseLink = kMouseLinkForeign;
    ConnectionState = Connection::NoDevice;
    EnableAll(false);
    return 0;
  }
  m_mouseLink = kMouseLinkOurs;
  const uint16_t mouseWord = MouseFirmwareWord(info);
  SetLabel(kConnectionLabel, QString::fromUtf8(kWirelessText));
  uint8_t battery = 0;
  status = CheckLinkThen([&battery] { return GetBatteryLevel(kWirelessBatteryDelay, battery); });
  if (status != kStatusSuccess) return EndRefresh(status);
  ShowBattery(battery);
  SetLabel(kMouseVersionLabel, Text(VersionText(mouseWord)));
  SettingsRecord read;
  status = CheckLinkThen([this, &read] { return ReadSettings(kWirelessBlockDelay, read); });
  if (status != kStatusSuccess) return EndRefresh(status);
  ShowReadSettings(read);
  return kStatusSuccess;
}

// Reads the block into a record of the device thread's own; the window's records learn it in
// ShowReadSettings.
uint8_t CUpdaterDlg::ReadSettings(uint16_t delay, SettingsRecord& read) {
  ConfigBlock block{};
  const CommandStatus status = ReadConfigBlockInto(delay, block);
  if (status == kStatusSuccess) ParseBlock(block, read);
  return status;
}

// What was read becomes what the mouse holds, with the user's unapplied edits on top by the rule
// of TakeHeldSettings.
void CUpdaterDlg::ShowReadSettings(const SettingsRecord& read) {
  EnableAll(true);
  const bool receiverPresent = g_receiverPresent == 1;
  const Connection connection = ConnectionState;
  m_sequences.OnUi([this, read, receiverPresent, connection] {
    m_advancedPage.SetConnection(connection);
    TakeHeldSettings(read, g_appliedSettings, connection);
    LoadPages();
    EnablePairButton(receiverPresent);
    RefreshApplyButton();
  });
}

// `held` becomes what the mouse holds. The user's edits that were not applied, those made while
// the mouse was read included, stay on top where the mouse still holds the value of `base` they
// were made against: a mouse that comes back loses none of them, another mouse gets none of them.
// "APPLY" stays lit exactly while kept edits make the records differ. True when the pages' record
// changed. `base` is a copy, since it is often the record of what the mouse holds itself.
bool CUpdaterDlg::TakeHeldSettings(const SettingsRecord& held, SettingsRecord base,
                                   Connection connection) {
  assert(m_sequences.OnUiThread());
  const SettingsRecord edited = g_settings;
  g_appliedSettings = held;
  g_settings = held;
  KeepUnappliedEdits(edited, base, g_settings);
  // The cable's list shows its fixed rate, so an edit of the wireless rate could be neither
  // seen nor undone there: the stored rate is taken.
  if (connection == Connection::Wired) g_settings.pollingRate = held.pollingRate;
  m_heldConnection = connection;
  emit mouseSettingsChanged();
  return g_settings != edited;
}

void CUpdaterDlg::ReadMouseStatus(std::function<void(const std::optional<MouseStatus>&)> done) {
  assert(m_sequences.OnUiThread());
  m_sequences.Start([this, done = std::move(done)] { ReadMouseStatusNow(done); }, nullptr);
}

// The status a backup holds, read as a refresh reads it; what the block holds is shown as after
// a re-read.
void CUpdaterDlg::ReadMouseStatusNow(
    const std::function<void(const std::optional<MouseStatus>&)>& done) {
  assert(m_sequences.OnDeviceThread());
  MouseStatus status;
  status.connection = ConnectionState;
  bool read = false;
  if (status.connection == Connection::Wired) {
    ReopenWiredAfterPairing();
    InfoReply info{};
    read = GetMouseInfo(info, kWiredMouseInfoDelay) == kStatusSuccess &&
           ReadConfigBlockInto(kWiredBlockDelay, status.block) == kStatusSuccess;
    status.mouseFirmware = MouseFirmwareWord(info);
  } else if (status.connection == Connection::Wireless) {
    InfoReply info{};
    if (CheckLinkThen([&info] { return GetDongleInfo(info); }) == kStatusSuccess &&
        VersionNumber(DongleFirmwareWord(info)) < kShownDongleVersionLimit) {
      status.receiverFirmware = DongleFirmwareWord(info);
    }
    read = CheckLinkThen([&info] { return GetMouseInfo(info, kWirelessMouseInfoDelay); }) ==
               kStatusSuccess &&
           CheckLinkThen([&status] {
             return ReadConfigBlockInto(kWirelessBlockDelay, status.block);
           }) == kStatusSuccess;
    status.mouseFirmware = MouseFirmwareWord(info);
  }
  std::optional<MouseStatus> found;
  if (read) found = status;
  m_sequences.OnUi([this, found, done] {
    if (found) {
      SettingsRecord held;
      ParseBlock(found->block, held);
      if (TakeHeldSettings(held, g_appliedSettings, found->connection)) LoadPages();
      RefreshApplyButton();
    }
    done(found);
  });
}

void CUpdaterDlg::OnSettingsWritten() {
  m_sequences.StartOnce(m_rereadPending, [this] { RereadNow(); });
}

// Only the block is read: the connection, versions and battery are not what another program
// writes. A failed read leaves the window as it is; a mouse that has gone is reported by its
// removal.
void CUpdaterDlg::RereadNow() {
  assert(m_sequences.OnDeviceThread());
  const Connection connection = ConnectionState;
  if (connection == Connection::NoDevice) return;
  SettingsRecord read;
  const CommandStatus status =
      connection == Connection::Wired
          ? ReadSettings(kWiredBlockDelay, read)
          : CheckLinkThen([this, &read] { return ReadSettings(kWirelessBlockDelay, read); });
  if (status != kStatusSuccess) return;
  m_sequences.OnUi([this, read, connection] {
    if (TakeHeldSettings(read, g_appliedSettings, connection)) LoadPages();
    RefreshApplyButton();
  });
}

uint8_t CUpdaterDlg::EndRefresh(uint8_t status) {
  ConnectionState = Connection::NoDevice;
  EnableAll(false);
  return status;
}

uint8_t CUpdaterDlg::EndRefreshOnPairingPage(uint8_t status) {
  ShowPairingPage();
  return EndRefresh(status);
}

void CUpdaterDlg::Reconnect() {
  m_sequences.Start([this] { ReconnectNow(); }, nullptr);
}

void CUpdaterDlg::ReconnectNow() {
  assert(m_sequences.OnDeviceThread());
  if (ConnectionState != Connection::NoDevice) return;
  if (m_mouseLink == kMouseLinkUnknown) {
    // Asks whichever device is open, which after a lost link is the receiver; the link check and
    // the question it guards go together.
    const DeviceClaim claim;
    CommandStatus status = LinkCheck();
    if (AsksForAlternativeLinkCheck(status)) status = LinkCheckAlt();
    InfoReply info{};
    if (status == kStatusSuccess &&
        GetMouseInfo(info, kReconnectMouseInfoDelay) == kStatusSuccess) {
      const bool ours = MouseProductId(info) == kWiredProductId;
      m_mouseLink = ours ? kMouseLinkOurs : kMouseLinkForeign;
      if (!ours) ConnectionState = Connection::NoDevice;
    }
  }
  // A foreign mouse is not tried again until the receiver has been unplugged.
  if (m_mouseLink != kMouseLinkOurs) return;
  if (!OpenUnit(kReceiverProductId)) return;
  // Still NoDevice here, so this opens nothing: the listener that has been reading the receiver
  // since before the link was lost goes on reading it.
  StartListener();
  g_receiverPresent = 1;
  EnablePairButton(true);
  ConnectionState = Connection::Wireless;
  SetLabel(kConnectionLabel, QString::fromUtf8(kWirelessText));
  // A refresh that fails disables "APPLY" with the other controls; one that succeeds leaves it
  // lit for the edits it kept.
  RefreshStatus(Connection::Wireless);
  LeavePairingPage();
}

}  // namespace k5w
