#include <QTabWidget>

#include <array>
#include <cassert>

#include "applied_groups.h"
#include "commands.h"
#include "connection_probe.h"
#include "device_claim.h"
#include "handler_pauses.h"
#include "settings_record.h"
#include "transport.h"
#include "unapplied_edits.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// What "APPLY" sends on each tab; the Pairing tab sends nothing.
using GroupWrite = ConfirmedFields (*)(const SettingsRecord& edited, uint16_t delay);
constexpr std::array<GroupWrite, 4> kTabWrites = {
    WriteSensorGroup,   // Basic
    WriteGeneralGroup,  // Advanced
    WriteButtonGroup,   // Button Mapping
    WriteGeneralGroup,  // Power
};
}  // namespace

// The pages' values are stored and the tab is taken when the button is pressed; the sequence
// writes the edits shown then, and edits made meanwhile stay edits.
void CUpdaterDlg::OnApply() {
  assert(m_sequences.OnUiThread());
  if (m_busy) return;
  m_busy = 1;
  m_advancedPage.StoreToSettings();
  m_basicPage.StoreToSettings();
  m_powerPage.StoreToSettings();
  const int tab = m_tabs->currentIndex();
  m_sequences.Start(
      [this, tab, edits = PressedEdits{g_settings, g_appliedSettings}] { Apply(tab, edits); },
      [this] { m_busy = 0; });
}

// Another program may have changed the mouse since the window read it, with or without a word:
// the block is read again under the same claim as the write, and only the user's edits go on top
// of what it holds. Without that read nothing is written.
void CUpdaterDlg::Apply(int tab, const PressedEdits& edits) {
  assert(m_sequences.OnDeviceThread());
  if (ConnectionState == Connection::NoDevice) DetectConnection();
  const HandlerPauses& pauses = PausesFor(ConnectionState);
  if (ConnectionState == Connection::Wired) ReopenWiredAfterPairing();
  // No other program comes between the link check, the read and the write.
  const DeviceClaim claim;
  // A failed link check does not stop the write.
  if (pauses.linkCheck) CheckLink();
  if (ConnectionState == Connection::NoDevice) return;
  if (tab < 0 || tab >= static_cast<int>(kTabWrites.size())) return;
  SettingsRecord held;
  if (ReadSettings(pauses.read, held) != kStatusSuccess) return;
  SettingsRecord written = held;
  PutEditsOnTop(edits.edited, edits.applied, written);
  // Only what the mouse confirmed counts as applied; every other edit keeps "APPLY" enabled.
  ConfirmedFields confirmed = kTabWrites[static_cast<size_t>(tab)](written, pauses.apply);
  ShowAppliedSettings(held, written, edits.edited, std::move(confirmed));
}

// The mouse holds what was read, with the confirmed fields as written. Those fields' edits were
// made against what was pressed; an edit made since the press stays on top where the mouse holds
// the pressed value. Every other field follows the rule of a re-read.
void CUpdaterDlg::ShowAppliedSettings(const SettingsRecord& held, const SettingsRecord& written,
                                      const SettingsRecord& pressed, ConfirmedFields confirmed) {
  const Connection connection = ConnectionState;
  m_sequences.OnUi([this, held, written, pressed, confirmed = std::move(confirmed), connection] {
    SettingsRecord holds = held;
    SettingsRecord base = g_appliedSettings;
    if (confirmed) {
      confirmed(written, holds);
      confirmed(pressed, base);
    }
    if (TakeHeldSettings(holds, base, connection)) LoadPages();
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
    emit mouseSettingsChanged();
  });
}

}  // namespace k5w
