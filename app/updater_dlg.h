#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "advanced_settings_page.h"
#include "applied_groups.h"
#include "basic_settings_page.h"
#include "battery_state.h"
#include "button_mapping_page.h"
#include "connection.h"
#include "cross_process_lock.h"
#include "device_event_pump.h"
#include "device_sequences.h"
#include "dialog.h"
#include "hid_notification_source.h"
#include "hotplug_monitor.h"
#include "listener.h"
#include "mouse_status.h"
#include "pairing_page.h"
#include "power_settings_page.h"
#include "profile_write.h"
#include "settings_record.h"

class QEventLoop;
class QLabel;
class QPushButton;
class QTabWidget;

namespace k5w {

class ProfileAutomation;
class ProfileSwitching;
class ProfilesDialog;
class RawMouseReader;

// Controls of the main window that the program reaches by id.
enum MainWindowControl : int {
  kDongleVersionLabel = 1027,
  kMouseVersionLabel = 1028,
  kSoftwareVersionLabel = 1029,
  kUnusedLabel1030 = 1030,
  kBatteryLabel = 1031,
  kConnectionLabel = 1032,
  kFactoryResetButton = 1039,
  kApplyButton = 1043,
  kTabControl = 1060,
  kUnusedLabel1081 = 1081,
  kSignalLevelLabel = 1082,
  kUnusedButton1025 = 1025,
};

enum TabIndex : int {
  kBasicTab = 0,
  kAdvancedTab = 1,
  kButtonMappingTab = 2,
  kPowerTab = 3,
  kPairingTab = 4,
};

// What m_mouseLink holds once the mouse has been asked who it is.
inline constexpr uint8_t kMouseLinkUnknown = 0;
inline constexpr uint8_t kMouseLinkForeign = 0xF0;  // another mouse, or none, behind the receiver
inline constexpr uint8_t kMouseLinkOurs = 0xF1;

inline constexpr char kWindowTitle[] = "Vantor K5w 4k Configuration Tool";

// The tool's only top-level window: the info area, the five pages in the tab control, "Factory
// Reset" and "APPLY". It follows the devices coming and going, reads the mouse and writes to it,
// and acts on the listener's reports. Its exchanges with the device, and its handling of plug
// notices, reports and mouse movements, run as sequences on the device thread, first in, first
// out (DeviceSequences, which says who owns what); widgets, pages and records are touched on the
// user-interface thread only, where each sequence hands its steps.
class CUpdaterDlg : public CDialog {
  Q_OBJECT

 public:
  // notices: where device arrivals and removals come from (the system's, or the simulator's).
  explicit CUpdaterDlg(HidNotificationSource& notices);
  ~CUpdaterDlg() override;

  // Initialises the window, shows it unless start-up was refused, and runs until the window
  // closes; returns the end's result. The first status display fills the shown window in.
  int DoModal();
  // The initialisation alone, for tests and for DoModal; it starts the first status display.
  void Initialize();
  // In the tray the window starts hidden, and closing it only hides it.
  void SetInTray(bool inTray) { m_inTray = inTray; }
  // Ends the window's loop, and so the program, once the handler under way has ended.
  void PostQuitMessage();

  // Device work runs or waits, or its steps are still to be shown.
  bool Busy() const { return m_sequences.Busy(); }
  std::thread::id DeviceThreadId() const { return m_sequences.DeviceThreadId(); }

  // Tab host.
  void EnableAll(bool enable);
  void LoadPages();
  void ShowPairingPage();
  void LeavePairingPage();

  // Connection detection and status refresh; each starts its sequence, from any thread.
  void Reconnect();
  // Reads the device's status again as at start-up, detecting the device first where there is
  // none; a read queued and not yet begun takes the place of another. From the user-interface
  // thread.
  void RequestStatusRead();
  void OnDeviceChange(DeviceChange event, const std::string& name);
  // Raw input from a mouse, named by the interface it came from.
  void OnRawInput(const std::string& deviceName);

  // Another program has written to the mouse: what it holds now is read and shown, unapplied
  // edits kept as after a reconnect. Announcements that come while a re-read waits make no other.
  void OnSettingsWritten();

  // Apply and factory reset; each starts its sequence.
  void OnApply();
  void OnFactoryReset();

  // One report of the device event listener, handled in its turn on the device thread.
  void HandleDeviceEvent(const DeviceEvent& event);

  // A device of ours is plugged in but this user may not open it: says so, the first time in
  // the run only. From the device thread.
  void ShowNoAccessOnce(uint16_t productId);
  // Another program held the device for the whole wait of a command, which failed: says so, one
  // message however many commands found it held while it is open; once it is closed the window
  // tries again. From the device thread.
  void ShowDeviceHeld(const DeviceHolder& holder);

  // What the window knows the mouse holds, and the connection it was read on; nullopt while the
  // window shows no mouse. From the user-interface thread.
  struct MouseSettings {
    SettingsRecord held;
    Connection connection = Connection::NoDevice;
  };
  std::optional<MouseSettings> ShownMouseSettings() const;
  // Writes the groups in which the profile's settings differ from what the window knows the mouse
  // holds, under one device claim, and shows what the mouse took as a re-read shows it; done
  // runs on the user-interface thread with how it ended. From the user-interface thread.
  void WriteProfile(const SettingsRecord& profile, std::function<void(const ProfileWrite&)> done);
  // Reads the versions and the block as a backup holds them; done runs on the user-interface
  // thread, with nullopt when no mouse answered. The block read is shown as a re-read is.
  void ReadMouseStatus(std::function<void(const std::optional<MouseStatus>&)> done);
  // Applying and saving profiles; the entry point for whatever switches them.
  ProfileSwitching& Profiles() { return *m_profileSwitching; }
  // Switches by the rules, the keys and keep-on-the-mouse; the application starts it.
  ProfileAutomation& Automation() { return *m_automation; }
  // Opens the "Profiles" dialog, or brings it to the front.
  void OpenProfilesDialog();
  ProfilesDialog* OpenedProfilesDialog() const { return m_profilesDialog.get(); }

  uint8_t MouseLink() const { return m_mouseLink; }
  // Whether start-up was refused because the receiver's firmware updater is open.
  bool Refused() const { return m_refused; }

  CSensorDlg& BasicPage() { return m_basicPage; }
  CSupportDlg& AdvancedPage() { return m_advancedPage; }
  CMouseSet& ButtonMappingPage() { return m_buttonMappingPage; }
  CPower& PowerPage() { return m_powerPage; }
  CPair& PairingPage() { return m_pairingPage; }

 signals:
  // The window has been shown for the first time.
  void firstShown();
  // The first status display has ended: the window shows what the device holds, or that there
  // is none.
  void firstStatusShown();
  // The battery label has changed: a level read or reported, or none once the mouse is gone.
  void batteryChanged(const BatteryState& state);
  // A label of the info area (MainWindowControl) now shows the text.
  void infoLabelChanged(int id, const QString& text);
  // A second copy of the tool asked for this copy's window.
  void windowRequested();
  // What the window knows the mouse holds (ShownMouseSettings) may have changed.
  void mouseSettingsChanged();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClicked(int id) override;
  void OnLButtonDown(const QPoint& pos) override;
  bool PreTranslateKey(QKeyEvent& event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Start-up.
  bool RefuseBesideFirmwareUpdater();
  void RegisterRawInput();
  void RegisterHidNotification();
  void RegisterHotKeyAndSystemCommands();
  void ShowFirstStatus();
  void EndModal(int result);
  void ShowBusy(bool busy);

  // Tab host.
  void SetUpTabs();
  void OnTabSelChange(int index);
  bool TabChangeAllowed() const;
  void EnablePairButton(bool enable);

  // Connection detection: the sequences.
  void RetryAfterHeld();
  void ReadStatusAgain();
  uint8_t RefreshStatus(Connection state);
  void ReconnectNow();
  void ChangeDevice(DeviceChange event, const std::string& name);
  uint8_t RefreshWired();
  uint8_t RefreshWireless();
  uint8_t ReadSettings(uint16_t delay, SettingsRecord& read);
  void ShowReadSettings(const SettingsRecord& read);
  bool TakeHeldSettings(const SettingsRecord& held, SettingsRecord base, Connection connection);
  void RereadNow();
  uint8_t EndRefresh(uint8_t status);
  uint8_t EndRefreshOnPairingPage(uint8_t status);
  void ReadDongleVersionBesideCable();
  void OnWiredLeft();
  void OnReceiverLeft();
  void OnWiredArrived();
  void OnReceiverArrived();
  void PostRawInput(const std::string& deviceName);

  // Apply and factory reset: the sequences.
  // The pages' record and what the window took the mouse to hold when "APPLY" was pressed.
  struct PressedEdits {
    SettingsRecord edited;
    SettingsRecord applied;
  };
  void Apply(int tab, const PressedEdits& edits);
  void ShowAppliedSettings(const SettingsRecord& held, const SettingsRecord& written,
                           const SettingsRecord& pressed, ConfirmedFields confirmed);
  void FactoryResetNow();

  // Profiles: the sequences.
  void WriteProfileNow(const SettingsRecord& profile, const SettingsRecord& known,
                       const std::function<void(const ProfileWrite&)>& done);
  void ReadMouseStatusNow(const std::function<void(const std::optional<MouseStatus>&)>& done);
  void AddProfilesButton();

  // Device events, on the device thread.
  void DispatchDeviceEvent(const DeviceEvent& event);
  void OnPollingRateReport(const DeviceEvent& event);
  void OnIdentityReport(const DeviceEvent& event);
  void OnLinkReport(const DeviceEvent& event);
  void OnBatteryReport(const DeviceEvent& event);

  void SetLabel(int id, const QString& text);
  void ClearLabel(int id) { SetLabel(id, QString()); }
  // The battery label, for the connection the level was read on.
  void ShowBattery(uint8_t level);
  void ClearBattery();
  void EnableApply(bool enable);

  CSensorDlg m_basicPage;
  CSupportDlg m_advancedPage;
  CMouseSet m_buttonMappingPage;
  CPair m_pairingPage;
  CPower m_powerPage;

  QTabWidget* m_tabs;
  QPushButton* m_applyButton;
  QPushButton* m_factoryResetButton;
  QPushButton* m_profilesButton = nullptr;

  // Device thread: it writes m_mouseLink, which the tab veto reads at any time.
  std::atomic<uint8_t> m_mouseLink = kMouseLinkUnknown;
  uint8_t m_rawProbeDone = 0;
  bool m_noAccessShown = false;
  // Set by the device thread while the device-held box is open; cleared when it is closed.
  std::atomic<bool> m_heldMessagePending = false;
  // Set by the user-interface thread when it queues a status read; cleared by the device thread
  // as the read begins.
  std::atomic<bool> m_statusReadQueued = false;

  // User-interface thread from here on.
  bool m_refused = false;
  bool m_inTray = false;
  bool m_shownBefore = false;
  // Apply and Factory Reset are turned away while one of them runs or waits.
  int m_busy = 0;
  // What the device state asks of "APPLY" and "Factory Reset"; while a sequence runs both are
  // disabled whatever it asks.
  bool m_applyWanted = false;
  bool m_factoryResetWanted = false;
  bool m_showingBusy = false;
  // The window shows a mouse's settings, read on this connection.
  bool m_mouseShown = false;
  Connection m_heldConnection = Connection::NoDevice;
  // The result the window ends with once the running sequence has ended.
  std::optional<int> m_pendingEnd;

  HidNotificationSource& m_notices;
  // Set while one raw input waits for the user-interface thread; later ones are not posted.
  std::atomic<bool> m_rawInputPending{false};
  // Set while a re-read waits for the device thread, which clears it as the re-read begins.
  std::atomic<bool> m_rereadPending{false};
  std::unique_ptr<RawMouseReader> m_rawReader;
  DeviceSequences m_sequences;
  DeviceEventPump m_eventPump;
  QEventLoop* m_modalLoop = nullptr;
  std::unique_ptr<ProfileSwitching> m_profileSwitching;
  std::unique_ptr<ProfileAutomation> m_automation;
  // Made when first opened; goes before the switching it uses.
  std::unique_ptr<ProfilesDialog> m_profilesDialog;
};

// The one main window while it exists; the listener's reports and "APPLY" reach it through this.
inline CUpdaterDlg* g_mainWindow = nullptr;

}  // namespace k5w
