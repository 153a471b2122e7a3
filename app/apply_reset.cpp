#include <QTabWidget>

#include <array>
#include <cassert>

#include "applied_groups.h"
#include "commands.h"
#include "connection_probe.h"
#include "device_claim.h"
#include "settings_record.h"
#include "transport.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// The settle pause each handler passes to its command, by connection type; through the receiver
// the link is checked first.
struct HandlerPauses {
  Connection state;
  uint16_t apply;
  uint16_t factoryReset;
  bool linkCheck;
};
constexpr std::array kHandlerPauses = {
    HandlerPauses{Connection::Wired, 500, 800, false},
    HandlerPauses{Connection::Wireless, 880, 1080, true},
    HandlerPauses{Connection::NoDevice, 100, 200, false},
};

const HandlerPauses& PausesFor(Connection state) {
  for (const HandlerPauses& pauses : kHandlerPauses) {
    if (pauses.state == state) return pauses;
  }
  return kHandlerPauses.back();
}

// What "APPLY" sends on each tab; the Pairing tab sends nothing.
using GroupWrite = ConfirmedFields (*)(const SettingsRecord& edited, uint16_t delay);
constexpr std::array<GroupWrite, 4> kTabWrites = {
    WriteSensorGroup,   // Basic
    WriteGeneralGroup,  // Advanced
    WriteButtonGroup,   // Button Mapping
    WriteGeneralGroup,  // Power
};

// While pairing has left the receiver open beside the cable, the wired mouse is found again.
void ReopenWiredAfterPairing() {
  if (g_receiverOpenedWhileWired == 1 && ReopenWiredMouse()) {
    g_receiverOpenedWhileWired = 0;
  }
}
}  // namespace

// The pages' values are stored and the tab is taken when the button is pressed; the sequence
// writes a copy of what was shown then, and edits made meanwhile stay edits.
void CUpdaterDlg::OnApply() {
  assert(m_sequences.OnUiThread());
  if (m_busy) return;
  m_busy = 1;
  m_advancedPage.StoreToSettings();
  m_basicPage.StoreToSettings();
  m_powerPage.StoreToSettings();
  const int tab = m_tabs->currentIndex();
  m_sequences.Start([this, tab, edited = g_settings] { Apply(tab, edited); },
                    [this] { m_busy = 0; });
}

void CUpdaterDlg::Apply(int tab, const SettingsRecord& edited) {
  assert(m_sequences.OnDeviceThread());
  if (ConnectionState == Connection::NoDevice) DetectConnection();
  const HandlerPauses& pauses = PausesFor(ConnectionState);
  if (ConnectionState == Connection::Wired) ReopenWiredAfterPairing();
  // No other program comes between the link check and the write.
  const DeviceClaim claim;
  // A failed link check does not stop the write.
  if (pauses.linkCheck) CheckLink();
  if (ConnectionState == Connection::NoDevice) return;
  if (tab < 0 || tab >= static_cast<int>(kTabWrites.size())) return;
  // Only what the mouse confirmed counts as applied; every other edit keeps "APPLY" enabled.
  ConfirmedFields confirmed = kTabWrites[static_cast<size_t>(tab)](edited, pauses.apply);
  if (!confirmed) return;
  m_sequences.OnUi([confirmed = std::move(confirmed)] {
    confirmed(g_appliedSettings);
    RefreshApplyButton();
  });
}

void CUpdaterDlg::OnFactoryReset() {
  if (m_busy) return;
  m_busy = 1;
  m_sequences.Start([this] { FactoryResetNow(); }, [this] { m_busy = 0; });
}

void CUpdaterDlg::FactoryResetNow() {
  assert(m_sequences.OnDeviceThread());
  // The pause is chosen before a missing device is looked for, so a device found now gets the
  // short one.
  const HandlerPauses& pauses = PausesFor(ConnectionState);
  if (ConnectionState == Connection::Wired) ReopenWiredAfterPairing();
  const DeviceClaim claim;
  if (pauses.linkCheck) CheckLink();
  if (ConnectionState == Connection::NoDevice) DetectConnection();
  if (ConnectionState == Connection::NoDevice) return;
  if (FactoryReset(pauses.factoryReset) != kStatusSuccess) return;
  m_sequences.OnUi([this] {
    SetDefaultSettings(g_settings);
    SetDefaultSettings(g_appliedSettings);
    LoadPages();
    EnableApply(false);
  });
}

}  // namespace k5w
