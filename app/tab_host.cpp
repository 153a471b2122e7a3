#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <array>
#include <cassert>

#include "connection.h"
#include "pairing_page.h"
#include "software_version.h"
#include "tab_switch_veto.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr std::array kTabTexts = {"  Basic Settings  ", "  Advanced Settings  ",
                                  "  Button Mapping  ", "  Power Settings  ", "  Pairing  "};

constexpr int kPairDongleButton = 1025;
// Controls of the Button Mapping page the window enables with the device: "Left-handed Mode"
// and the six row buttons.
constexpr std::array kButtonMappingControls = {1028, 1039, 1040, 1041, 1042, 1043, 1044};
// Controls of the Power page: both boxes and both check boxes (its hidden list stays as it is).
constexpr std::array kPowerControls = {1017, 1028, 1018, 1029};
// Labels of the main window that exist but are never shown.
constexpr std::array kNeverShown = {kUnusedLabel1030, kUnusedLabel1081, kUnusedButton1025};

// The last widget of a window's focus chain that can take the focus.
QWidget* LastFocusTarget(QWidget& window) {
  QWidget* last = window.previousInFocusChain();
  while (last != &window && last->focusPolicy() == Qt::NoFocus) last = last->previousInFocusChain();
  return last;
}
}  // namespace

void CUpdaterDlg::SetUpTabs() {
  SetLabel(kSoftwareVersionLabel, QString::fromStdString(SoftwareVersionText()));
  m_tabs->tabBar()->setUsesScrollButtons(false);
  // Creating a page runs its initialisation, which writes its first values into g_settings.
  m_basicPage.Create(m_tabs);
  m_advancedPage.Create(m_tabs);
  m_buttonMappingPage.Create(m_tabs);
  m_powerPage.Create(m_tabs);
  m_pairingPage.Create(m_tabs);
  const std::array<CDialog*, kTabTexts.size()> pages = {
      &m_basicPage, &m_advancedPage, &m_buttonMappingPage, &m_powerPage, &m_pairingPage};
  // The tab widget shows the page of the selected tab and hides the others.
  for (size_t i = 0; i < pages.size(); ++i) m_tabs->addTab(pages[i], kTabTexts[i]);
  // The pages joined the focus chain after "APPLY" and "Profiles…": Tab is to reach the buttons
  // after the page, in reading order.
  QWidget::setTabOrder(LastFocusTarget(*this), m_profilesButton);
  QWidget::setTabOrder(m_profilesButton, m_applyButton);
  m_tabs->setCurrentIndex(kBasicTab);
  connect(m_tabs, &QTabWidget::currentChanged, this, &CUpdaterDlg::OnTabSelChange);
  new TabSwitchVeto(*m_tabs, [this] { return TabChangeAllowed(); });
  for (int id : kNeverShown) Control(id)->hide();
  // "Pair Dongle" is enabled exactly while the receiver is known to be there: the first status
  // display tells.
  EnablePairButton(false);
}

bool CUpdaterDlg::TabChangeAllowed() const {
  return m_mouseLink == kMouseLinkOurs;
}

void CUpdaterDlg::OnTabSelChange(int index) {
  if (index == kPairingTab) m_pairingPage.Control(kPairDongleButton)->setFocus();
}

void CUpdaterDlg::EnableAll(bool enable) {
  m_sequences.OnUi([this, enable] {
    m_mouseShown = enable;
    emit mouseSettingsChanged();
    m_factoryResetWanted = enable;
    m_factoryResetButton->setEnabled(enable && !m_showingBusy);
    EnableApply(enable);
    m_advancedPage.EnableControls(enable);
    m_basicPage.EnableControls(enable);
    for (int id : kButtonMappingControls) m_buttonMappingPage.Control(id)->setEnabled(enable);
    for (int id : kPowerControls) m_powerPage.Control(id)->setEnabled(enable);
  });
}

// On the user-interface thread, from g_settings.
void CUpdaterDlg::LoadPages() {
  assert(m_sequences.OnUiThread());
  m_advancedPage.LoadFromSettings();
  m_basicPage.LoadFromSettings();
  m_buttonMappingPage.LoadFromSettings();
  m_powerPage.LoadFromSettings();
}

void CUpdaterDlg::ShowPairingPage() {
  m_sequences.OnUi([this] {
    {
      const QSignalBlocker quiet(m_tabs);
      m_tabs->setCurrentIndex(kPairingTab);
    }
    m_pairingPage.Control(kPairDongleButton)->setFocus();
  });
}

void CUpdaterDlg::LeavePairingPage() {
  m_sequences.OnUi([this] {
    if (m_tabs->currentIndex() != kPairingTab) return;
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(kBasicTab);
  });
}

void CUpdaterDlg::EnablePairButton(bool enable) {
  m_sequences.OnUi(
      [this, enable] { m_pairingPage.Control(kPairDongleButton)->setEnabled(enable); });
}

}  // namespace k5w
