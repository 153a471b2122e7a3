#include "button_mapping_page.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <iterator>

#include "button_actions.h"
#include "dialog_templates.h"
#include "fixed_cpi_dialog.h"
#include "key_tables.h"
#include "keyboard_key_dialog.h"
#include "settings_record.h"

namespace k5w {

// One row of the page: its button, the entry it edits, whether its menu offers FIXED CPI.
struct MappingRow {
  int buttonId;
  size_t entry;  // the first row edits kSlotLeft instead in left-handed mode
  bool offersFixedCpi;
};

namespace {

constexpr int kLeftHandedBox = 1028;
constexpr int kFirstRowLabel = 1076;
constexpr int kFirstRowButton = 1039;
constexpr int kLeftClickCommand = 8001;

void StoreAction(ButtonAssignment& entry, uint8_t action, uint8_t code, uint16_t param1,
                 uint16_t param2) {
  entry.action = action;
  entry.code = code;
  entry.param1 = param1;
  entry.param2 = param2;
}

void StoreItem(ButtonAssignment& entry, const ActionItem& item) {
  StoreAction(entry, item.action, item.code, item.param1, item.param2);
}

// The right button performs LEFT CLICK exactly in left-handed mode, whatever its parameters.
bool IsLeftClick(const ButtonAssignment& entry) {
  const ActionItem& leftClick = *FindAction(kLeftClickCommand);
  return entry.action == leftClick.action && entry.code == leftClick.code;
}

QAction* AddItem(QMenu& menu, const ActionItem& item) {
  QAction* action = menu.addAction(QString::fromUtf8(item.text));
  action->setData(item.commandId);
  return action;
}

// Rows in page order. The "Forward Button" row edits entry 4 and "Back Button" entry 3; entry 5
// belongs to no row. The wheel rows never offer FIXED CPI.
constexpr MappingRow kRows[] = {
    {kFirstRowButton, kSlotRight, true}, {1040, kSlotMiddle, true},
    {1041, kSlotForward, true},          {1042, kSlotBack, true},
    {1043, kSlotWheelUp, false},         {1044, kSlotWheelDown, false},
};

const MappingRow* FindRow(int buttonId) {
  const auto* row = std::ranges::find(kRows, buttonId, &MappingRow::buttonId);
  return row == std::end(kRows) ? nullptr : row;
}

}  // namespace

CMouseSet::CMouseSet() : CDialog(Template139()) {}

void CMouseSet::OnInitDialog() {
  CDialog::OnInitDialog();
  m_actionMenu = new QMenu(this);
  for (const ActionMenuEntry& top : ActionMenuTopLevel()) {
    if (top.submenuTitle == nullptr) {
      AddItem(*m_actionMenu, *FindAction(top.commandId));
      continue;
    }
    QMenu* submenu = m_actionMenu->addMenu(QString::fromUtf8(top.submenuTitle));
    for (const ActionItem& item : SubmenuItems(top.submenu)) {
      QAction* action = AddItem(*submenu, item);
      if (item.commandId != kFixedCpiCommand) continue;
      m_cpiMenu = submenu;
      m_fixedCpiItem = action;
    }
  }
}

void CMouseSet::DoDataExchange(CDataExchange& dx) {
  dx.Check(kLeftHandedBox, m_leftHanded);
}

size_t CMouseSet::EntryOf(const MappingRow& row) const {
  if (row.buttonId == kFirstRowButton && m_leftHanded) return kSlotLeft;
  return row.entry;
}

void CMouseSet::LoadFromSettings() {
  m_leftHanded = IsLeftClick(g_settings.buttons[kSlotRight]) ? 1 : 0;
  UpdateData(false);
  ShowHandedness();
  for (const MappingRow& row : kRows) {
    ShowAssignment(row.buttonId, g_settings.buttons[EntryOf(row)]);
  }
}

// Codes the display rule does not know leave the button's text as it was.
void CMouseSet::ShowAssignment(int buttonId, const ButtonAssignment& entry) {
  if (const auto text = AssignmentText(entry))
    Button(buttonId)->setText(QString::fromStdString(*text));
}

void CMouseSet::ShowHandedness() {
  Label(kFirstRowLabel)
      ->setText(m_leftHanded ? QStringLiteral("Left Button") : QStringLiteral("Right Button"));
}

void CMouseSet::OnClicked(int id) {
  // Every command re-evaluates APPLY, whether or not it changes anything.
  RefreshApplyButton();
  if (id == kLeftHandedBox) {
    SwitchLeftHanded();
  } else if (const MappingRow* row = FindRow(id)) {
    OpenActionMenu(*row);
  }
}

// The first row keeps its text: it showed the action that now sits in the entry it edits.
void CMouseSet::SwitchLeftHanded() {
  UpdateData(true);
  ShowHandedness();
  auto& buttons = g_settings.buttons;
  const ActionItem& leftClick = *FindAction(kLeftClickCommand);
  if (m_leftHanded) {
    std::swap(buttons[kSlotLeft], buttons[kSlotRight]);
    StoreItem(buttons[kSlotRight], leftClick);
  } else {
    buttons[kSlotRight] = buttons[kSlotLeft];
    StoreItem(buttons[kSlotLeft], leftClick);
  }
  RefreshApplyButton();
}

void CMouseSet::OpenActionMenu(const MappingRow& row) {
  m_currentEntry = static_cast<int>(EntryOf(row));
  m_menuRowButton = row.buttonId;
  OfferFixedCpi(row.offersFixedCpi);
  const QPushButton& button = *Button(row.buttonId);
  const int command =
      TrackActionMenu(*m_actionMenu, button.mapToGlobal(QPoint(0, button.height())));
  if (command != 0) OnCommand(command);
}

// FIXED CPI is the CPI submenu's second item whenever it is there.
void CMouseSet::OfferFixedCpi(bool offer) {
  if (!offer) {
    m_cpiMenu->removeAction(m_fixedCpiItem);
  } else if (m_cpiMenu->actions().size() < 2) {
    m_cpiMenu->addAction(m_fixedCpiItem);
  }
}

int CMouseSet::TrackActionMenu(QMenu& menu, const QPoint& at) {
  const QAction* chosen = menu.exec(at);
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

int CMouseSet::RunModal(CDialog& popup) {
  return popup.DoModal();
}

void CMouseSet::OnCommand(int commandId) {
  if (commandId == kKeyboardKeyCommand) {
    ChooseKeyboardKey();
  } else if (commandId == kFixedCpiCommand) {
    ChooseFixedCpi();
  } else if (const ActionItem* item = FindAction(commandId); item != nullptr && RowKeptItsSlot()) {
    StoreItem(g_settings.buttons[static_cast<size_t>(m_currentEntry)], *item);
    SetRowText(item->text);
  }
  RefreshApplyButton();
}

// Cancel, or OK with nothing captured and no box ticked, changes nothing.
void CMouseSet::ChooseKeyboardKey() {
  CKeyboard dialog(this);
  if (RunModal(dialog) != kIdOk || g_keyText.empty() || !RowKeptItsSlot()) return;
  SetRowText(g_keyText);
  StoreAction(g_settings.buttons[static_cast<size_t>(m_currentEntry)], kActionKeyboardKey,
              g_keyModifiers, VkToUsage(g_capturedVk), 0);
}

void CMouseSet::ChooseFixedCpi() {
  CFixedCPI dialog(this);
  if (RunModal(dialog) != kIdOk || !RowKeptItsSlot()) return;
  SetRowText(FixedCpiText(g_fixedCpiX, g_fixedCpiY));
  StoreAction(g_settings.buttons[static_cast<size_t>(m_currentEntry)], kActionFixedCpi, 0,
              static_cast<uint16_t>(g_fixedCpiX), static_cast<uint16_t>(g_fixedCpiY));
}

// A load while the pop-up was open may have flipped left-handed mode and given the first row the
// other slot, which may now hold the primary click: the choice made for the old slot is dropped.
bool CMouseSet::RowKeptItsSlot() const {
  return EntryOf(*FindRow(m_menuRowButton)) == static_cast<size_t>(m_currentEntry);
}

void CMouseSet::SetRowText(const std::string& text) {
  Button(m_menuRowButton)->setText(QString::fromStdString(text));
}

bool CMouseSet::PreTranslateKey(QKeyEvent& event) {
  return event.key() == Qt::Key_Escape;
}

}  // namespace k5w
