#include "updater_dlg.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include <utility>

#include "connection_probe.h"
#include "control_builders.h"
#include "control_factory.h"
#include "device_claim.h"
#include "device_id_texts.h"
#include "device_ids.h"
#include "dialog_templates.h"
#include "dialog_units.h"
#include "firmware_updater.h"
#include "global_hot_key.h"
#include "info_texts.h"
#include "message_box.h"
#include "profile_automation.h"
#include "profile_switching.h"
#include "profiles_dialog.h"
#include "raw_mouse_reader.h"
#include "settings_record.h"
#include "settings_written_listener.h"
#include "status_text.h"
#include "system_command_server.h"
#include "transport.h"

namespace k5w {

namespace {
constexpr char kUpdaterRefusal[] =
    "The 4K dongle is being updated. Please wait until the update is complete before opening "
    "the Configuration Tool.";
constexpr char kRawInputFailed[] = "regist input failed!";
constexpr char kNotificationFailed[] = "RegisterDeviceNotification Failed!";

// Beside the tab control's foot, on the row of "APPLY", as wide as it; Alt+R presses it (Alt+P
// shows the Pairing page).
constexpr DialogRect kProfilesButtonRect{12, 410, 50, 14};
constexpr char kProfilesButtonText[] = "P&rofiles…";
}  // namespace

CUpdaterDlg::CUpdaterDlg(HidNotificationSource& notices)
    : CDialog(Template102()),
      m_tabs(Tab(kTabControl)),
      m_applyButton(Button(kApplyButton)),
      m_factoryResetButton(Button(kFactoryResetButton)),
      m_notices(notices),
      m_eventPump([this](const DeviceEvent& event) { HandleDeviceEvent(event); }) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  g_mainWindow = this;
  ConnectionState = Connection::NoDevice;
  // The pages store their first values while they are created, and each store refreshes
  // "APPLY"; so the button's handler is in place before any page exists.
  SetApplyButtonHandler([this](bool enable) { EnableApply(enable); });
  SetDeviceHeldHandler([this](const DeviceHolder& holder) { ShowDeviceHeld(holder); });
  m_pairingPage.SetSequenceHost(m_sequences);
  connect(&m_sequences, &DeviceSequences::sequencesBusy, this, &CUpdaterDlg::ShowBusy);
  m_profileSwitching = std::make_unique<ProfileSwitching>(*this);
  m_automation = std::make_unique<ProfileAutomation>(*this);
  AddProfilesButton();
}

CUpdaterDlg::~CUpdaterDlg() {
  // No notice reaches a window that is going away; the sequence under way stops at its next
  // exchange, and nothing after it runs.
  m_notices.Unregister();
  m_sequences.Finish();
  // No report or raw input may reach a window that is going away: every reading thread ends.
  StopListener();
  m_rawReader.reset();
  SetApplyButtonHandler(nullptr);
  SetDeviceHeldHandler(nullptr);
  g_mainWindow = nullptr;
}

// Outside the pages, which stay as their templates have them.
void CUpdaterDlg::AddProfilesButton() {
  m_profilesButton = static_cast<QPushButton*>(
      CreateControl(tpl::PushButton(kNoControlId, kProfilesButtonText, kProfilesButtonRect), this));
  m_profilesButton->setGeometry(MapDialogRect(kProfilesButtonRect, BaseUnitsOf(font())));
  connect(m_profilesButton, &QPushButton::clicked, this, &CUpdaterDlg::OpenProfilesDialog);
}

void CUpdaterDlg::OpenProfilesDialog() {
  if (!m_profilesDialog) {
    m_profilesDialog = std::make_unique<ProfilesDialog>(*m_profileSwitching, *m_automation, this);
  }
  m_profilesDialog->show();
  m_profilesDialog->raise();
  m_profilesDialog->activateWindow();
}

int CUpdaterDlg::DoModal() {
  Initialize();
  if (!m_refused && !m_inTray) show();
  QEventLoop loop;
  m_modalLoop = &loop;
  const int result = loop.exec();
  m_modalLoop = nullptr;
  return result;
}

void CUpdaterDlg::Initialize() {
  OnInitDialog();
}

void CUpdaterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The icon the installation puts into the icon theme, under the program's name.
  setWindowIcon(QIcon::fromTheme(QStringLiteral("k5w-config")));
  if (RefuseBesideFirmwareUpdater()) return;
  RegisterRawInput();
  RegisterHidNotification();
  RegisterHotKeyAndSystemCommands();
  // Other programs' writes are followed from the start.
  connect(new SettingsWrittenListener(this), &SettingsWrittenListener::settingsWritten, this,
          &CUpdaterDlg::OnSettingsWritten);
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  InitDeviceIds();
  SetUpTabs();
  SetDefaultSettings(g_settings);
  SetDefaultSettings(g_appliedSettings);
  m_sequences.Start(
      [this] {
        DetectConnection();
        StartListener();
        ShowFirstStatus();
        EnableApply(false);
      },
      [this] { emit firstStatusShown(); });
}

bool CUpdaterDlg::RefuseBesideFirmwareUpdater() {
  if (!FirmwareUpdaterOpen()) return false;
  m_refused = true;
  ShowMessageBox(this, QString::fromUtf8(kUpdaterRefusal));
  PostQuitMessage();
  return true;
}

void CUpdaterDlg::RegisterRawInput() {
  m_rawReader = std::make_unique<RawMouseReader>(
      GetHidBackend(), [this](const RawMouseInput& input) { PostRawInput(input.deviceName); });
  // Without the receiver there is nothing to read yet; its arrival starts the reader.
  if (m_rawReader->Start() == RawMouseReader::StartResult::Failed) {
    ShowMessageBox(this, QString::fromUtf8(kRawInputFailed));
  }
}

void CUpdaterDlg::RegisterHidNotification() {
  const bool registered = m_notices.Register(
      [this](const DeviceNotice& notice) { OnDeviceChange(notice.kind, notice.name); });
  if (!registered) ShowMessageBox(this, QString::fromUtf8(kNotificationFailed));
}

void CUpdaterDlg::RegisterHotKeyAndSystemCommands() {
  // Neither result is examined: without them Alt+P or the system commands just do not arrive.
  // Both live as children of the window.
  auto* hotKey = new GlobalHotKey(this);
  connect(hotKey, &GlobalHotKey::activated, this, &CUpdaterDlg::ShowPairingPage);
  auto* commands = new SystemCommandServer(this);
  connect(commands, &SystemCommandServer::closeRequested, this, &CUpdaterDlg::PostQuitMessage);
  // Only a tray acts on it: a window of its own leaves a second copy's request unanswered.
  connect(commands, &SystemCommandServer::showRequested, this, &CUpdaterDlg::windowRequested);
  commands->Listen();
}

void CUpdaterDlg::ShowFirstStatus() {
  switch (ConnectionState) {
    case Connection::Wired:
      SetLabel(kConnectionLabel, QString::fromUtf8(kWiredText));
      RefreshStatus(Connection::Wired);
      break;
    case Connection::Wireless:
      if (RefreshStatus(Connection::Wireless) != kStatusSuccess) {
        EnableAll(false);
        SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
      }
      break;
    case Connection::NoDevice:
      EnableAll(false);
      SetLabel(kConnectionLabel, QString::fromUtf8(kNotAvailableText));
      break;
  }
}

void CUpdaterDlg::ShowNoAccessOnce(uint16_t productId) {
  if (m_noAccessShown) return;
  m_noAccessShown = true;
  const QString text =
      QString::fromStdString(NoAccessText(productId == kWiredProductId ? "mouse" : "receiver", {}));
  m_sequences.OnUi([this, text] { OpenMessageBox(this, text); });
}

// Failures while the box is open add no second one. Closing it is the user's "try again".
void CUpdaterDlg::ShowDeviceHeld(const DeviceHolder& holder) {
  if (m_heldMessagePending.exchange(true)) return;
  const QString text =
      QString::fromStdString(AnotherProgramText(holder) + ". Try again when it has finished.");
  m_sequences.OnUi([this, text] {
    OpenMessageBox(this, text, [this] {
      m_heldMessagePending = false;
      m_sequences.Start([this] { RetryAfterHeld(); }, nullptr);
    });
  });
}

void CUpdaterDlg::PostQuitMessage() {
  QMetaObject::invokeMethod(
      this, [this] { EndModal(0); }, Qt::QueuedConnection);
}

// The sequence under way ends first, at its next exchange, so that no group is left
// half-written; nothing after it runs, and nothing new starts.
void CUpdaterDlg::EndModal(int result) {
  m_sequences.Close();
  if (m_showingBusy) {
    m_pendingEnd = result;
    return;
  }
  hide();
  if (m_modalLoop != nullptr) m_modalLoop->exit(result);
}

void CUpdaterDlg::OnOK() {}

void CUpdaterDlg::OnCancel() {
  if (m_inTray) {
    hide();
    return;
  }
  EndModal(kIdCancel);
}

void CUpdaterDlg::OnClicked(int id) {
  if (id == kApplyButton) OnApply();
  if (id == kFactoryResetButton) OnFactoryReset();
}

void CUpdaterDlg::OnLButtonDown(const QPoint&) {
  // Pressing anywhere on the background moves the window, as pressing on its caption does.
  if (windowHandle() != nullptr) windowHandle()->startSystemMove();
}

// Escape takes the dialog's own path: from the window's own controls it reaches OnCancel and
// closes the window, while a page takes it as its own Cancel, which does nothing.
bool CUpdaterDlg::PreTranslateKey(QKeyEvent& event) {
  const int key = event.key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void CUpdaterDlg::closeEvent(QCloseEvent* event) {
  OnCancel();
  // Ended later, when the running sequence has.
  if (m_pendingEnd) {
    event->ignore();
  } else {
    event->accept();
  }
}

void CUpdaterDlg::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  if (m_shownBefore) return;
  m_shownBefore = true;
  emit firstShown();
}

void CUpdaterDlg::SetLabel(int id, const QString& text) {
  m_sequences.OnUi([this, id, text] {
    Label(id)->setText(text);
    emit infoLabelChanged(id, text);
  });
}

void CUpdaterDlg::EnableApply(bool enable) {
  m_sequences.OnUi([this, enable] {
    m_applyWanted = enable;
    m_applyButton->setEnabled(enable && !m_showingBusy);
  });
}

// The pages stay as they are: what the user does meanwhile is an edit like any other, since the
// device thread works on copies. Only the two buttons wait.
void CUpdaterDlg::ShowBusy(bool busy) {
  m_showingBusy = busy;
  m_applyButton->setEnabled(m_applyWanted && !busy);
  m_factoryResetButton->setEnabled(m_factoryResetWanted && !busy);
  if (!busy && m_pendingEnd) EndModal(*std::exchange(m_pendingEnd, std::nullopt));
}

}  // namespace k5w
