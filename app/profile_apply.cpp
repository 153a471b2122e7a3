#include <cassert>
#include <utility>

#include "applied_groups.h"
#include "commands.h"
#include "connection_probe.h"
#include "device_claim.h"
#include "handler_pauses.h"
#include "transport.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
ConfirmedFields WriteGroup(SettingGroup group, const SettingsRecord& record, uint16_t delay) {
  switch (group) {
    case SettingGroup::kSensor:
      return WriteSensorGroup(record, delay);
    case SettingGroup::kGeneral:
      return WriteGeneralGroup(record, delay);
    case SettingGroup::kButtons:
      return WriteButtonGroup(record, delay);
  }
  return nullptr;
}
}  // namespace

std::optional<CUpdaterDlg::MouseSettings> CUpdaterDlg::ShownMouseSettings() const {
  assert(m_sequences.OnUiThread());
  if (!m_mouseShown) return std::nullopt;
  return MouseSettings{g_appliedSettings, m_heldConnection};
}

// What the window knows the mouse holds is taken once every piece of device work queued before
// has handed its steps over, a re-read for another program's write included: the empty sequence
// marks that point in the queue.
void CUpdaterDlg::WriteProfile(const SettingsRecord& profile,
                               std::function<void(const ProfileWrite&)> done) {
  assert(m_sequences.OnUiThread());
  m_sequences.Start([] {},
                    [this, profile, done = std::move(done)] {
                      std::optional<MouseSettings> known = ShownMouseSettings();
                      if (!known) {
                        done(ProfileWrite{});
                        return;
                      }
                      m_sequences.Start([this, profile, known = known->held,
                                         done] { WriteProfileNow(profile, known, done); },
                                        nullptr);
                    });
}

// Only the groups in which the profile differs from what the window knows the mouse holds are
// written: no read before the write, so a switch costs the pauses of its writes alone. Each
// group is the profile's whole, so no value of the window's record goes to the mouse.
void CUpdaterDlg::WriteProfileNow(const SettingsRecord& profile, const SettingsRecord& known,
                                  const std::function<void(const ProfileWrite&)>& done) {
  assert(m_sequences.OnDeviceThread());
  const Connection connection = ConnectionState;
  ProfileWrite result;
  const SettingsRecord wanted = ProfileOnMouse(profile, known, connection);
  std::vector<ConfirmedFields> confirmed;
  if (connection != Connection::NoDevice) {
    result.groups = DifferingGroups(wanted, known);
    result.end = result.groups.empty() ? ProfileWrite::End::kEqual : ProfileWrite::End::kWritten;
  }
  if (result.end == ProfileWrite::End::kWritten) {
    const HandlerPauses& pauses = PausesFor(connection);
    if (connection == Connection::Wired) ReopenWiredAfterPairing();
    const DeviceClaim claim;
    if (!claim.Held()) {
      result.end = ProfileWrite::End::kHeld;
      result.holder = AnotherProgramText(claim.Holder());
    } else {
      // A failed link check does not stop the writes: their status tells.
      if (pauses.linkCheck) CheckLink();
      SettingsRecord holds = known;
      for (SettingGroup group : result.groups) {
        ConfirmedFields fields = WriteGroup(group, wanted, pauses.apply);
        if (fields) fields(wanted, holds);
        confirmed.push_back(std::move(fields));
        // A group counts as written only when the mouse took all of it.
        if (GroupDiffers(group, wanted, holds)) {
          result.end = ProfileWrite::End::kRefused;
          break;
        }
        ++result.written;
      }
    }
  }
  m_sequences.OnUi([this, result, wanted, confirmed = std::move(confirmed), connection, done] {
    if (!confirmed.empty()) {
      SettingsRecord holds = g_appliedSettings;
      for (const ConfirmedFields& fields : confirmed) {
        if (fields) fields(wanted, holds);
      }
      if (TakeHeldSettings(holds, g_appliedSettings, connection)) LoadPages();
      RefreshApplyButton();
    }
    done(result);
  });
}

}  // namespace k5w
