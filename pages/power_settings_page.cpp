#include "power_settings_page.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "dialog_templates.h"
#include "leading_number.h"
#include "settings_record.h"

namespace k5w {
namespace {

constexpr int kPowerSavingBox = 1017;
constexpr int kDeepSleepBox = 1018;
constexpr int kPowerSavingCheck = 1028;
constexpr int kDeepSleepCheck = 1029;

constexpr uint32_t kMinMinutes = 1;
constexpr uint32_t kMaxMinutes = 120;

// The minutes a box's text stands for: its leading digits, clamped to 1-120 (an empty box
// counts as 1).
uint32_t ClampedMinutes(const QString& text) {
  return std::max(LeadingNumber(text, kMaxMinutes), kMinMinutes);
}

uint8_t EncodeMinutes(uint32_t minutes, bool on) {
  return static_cast<uint8_t>(minutes | (on ? 0u : kFeatureOffBit));
}

}  // namespace

CPower::CPower() : CDialog(Template161()) {}

std::array<CPower::Row, 2> CPower::Rows() {
  return {{
      {kPowerSavingBox, kPowerSavingCheck, m_powerSavingMinutes, g_settings.powerSaving},
      {kDeepSleepBox, kDeepSleepCheck, m_deepSleepMinutes, g_settings.deepSleep},
  }};
}

void CPower::DoDataExchange(CDataExchange& dx) {
  dx.Text(kPowerSavingBox, m_powerSavingMinutes, CDataExchange::Range{kMinMinutes, kMaxMinutes});
  dx.Text(kDeepSleepBox, m_deepSleepMinutes);
}

// A feature that is off disables its box here; only the power-saving box is enabled again,
// the deep-sleep box keeps the state the window gave it.
void CPower::LoadFromSettings() {
  for (const Row& row : Rows()) {
    const bool off = (row.field & kFeatureOffBit) != 0;
    row.minutes = static_cast<uint32_t>(row.field & kMinutesMask);
    if (off) Edit(row.boxId)->setEnabled(false);
    CheckBox(row.checkId)->setChecked(!off);
  }
  if (MinutesEqual()) {
    TurnPowerSavingOff();
  } else {
    Edit(kPowerSavingBox)->setEnabled(true);
  }
  UpdateData(false);
}

// The record takes the check boxes as they are now; equal minutes uncheck power saving only
// for the next store.
void CPower::StoreToSettings() {
  // A box that does not parse has shown its message; its member keeps the value it had.
  UpdateData(true);
  for (const Row& row : Rows()) StoreRow(row);
  if (MinutesEqual()) TurnPowerSavingOff();
}

void CPower::OnEditChange(int id) {
  for (const Row& row : Rows()) {
    if (row.boxId == id) OnBoxChange(row);
  }
}

void CPower::OnClicked(int id) {
  for (const Row& row : Rows()) {
    if (row.checkId == id) OnCheckClicked(row);
  }
}

// Only the power-saving box is refilled; an empty deep-sleep box stays empty.
void CPower::OnLButtonDown(const QPoint&) {
  QLineEdit& box = *Edit(kPowerSavingBox);
  if (box.hasFocus()) box.setText(QString::number(ClampedMinutes(box.text())));
}

// Enter is swallowed: nothing on this page acts on it.
bool CPower::PreTranslateKey(QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// An empty box is left alone so that the user can type a new number into it.
void CPower::OnBoxChange(const Row& row) {
  QLineEdit& box = *Edit(row.boxId);
  if (box.text().isEmpty()) return;
  row.minutes = ClampedMinutes(box.text());
  StoreRow(row);
  RefreshApplyButton();
  // The user may type on. The focus stays where it is: the box has it when the user typed,
  // and a rewrite by the page must not pull it away from another control.
  box.deselect();
  // Rewrites only the texts that differ, so the nested change of a clamped box ends here.
  UpdateData(false);
}

void CPower::OnCheckClicked(const Row& row) {
  // A box that does not parse has shown its message; its member keeps the value it had.
  UpdateData(true);
  Edit(row.boxId)->setEnabled(CheckBox(row.checkId)->isChecked());
  StoreRow(row);
  RefreshApplyButton();
}

void CPower::StoreRow(const Row& row) {
  row.field = EncodeMinutes(row.minutes, CheckBox(row.checkId)->isChecked());
}

void CPower::TurnPowerSavingOff() {
  Edit(kPowerSavingBox)->setEnabled(false);
  CheckBox(kPowerSavingCheck)->setChecked(false);
}

}  // namespace k5w
