/*
 * Records key events while the dialog is open and turns the last one, plus the ticked modifier
 * boxes, into the global results. Opening clears the captured code and starts the capture; each
 * event then updates the code, the name and the label. OK puts the modifier prefixes before the
 * label's text and closes the dialog.
 */
#include "keyboard_key_dialog.h"

#include <QCheckBox>
#include <QLabel>

#include "button_actions.h"
#include "dialog_templates.h"
#include "key_capture.h"
#include "key_tables.h"
#include "message_box.h"

namespace k5w {
namespace {

constexpr int kKeyNameLabel = 1074;
constexpr int kOkButton = 1039;

struct ModifierBox {
  int id;
  uint8_t bit;
};

// The boxes in the order their prefixes are written: SHIFT, CTRL, WIN, ALT.
constexpr ModifierBox kModifierBoxes[] = {{1075, 0x02}, {1076, 0x01}, {1077, 0x08}, {1078, 0x04}};

}  // namespace

CKeyboard::CKeyboard(QWidget* owner) : CDialog(Template152(), owner) {}

// Defined here, where KeyCapture is a complete type, as the unique_ptr member needs in order to
// delete it.
CKeyboard::~CKeyboard() = default;

void CKeyboard::OnInitDialog() {
  CDialog::OnInitDialog();
  g_capturedVk = 0;
  m_keyCapture = StartKeyCapture();
  if (!m_keyCapture) ShowMessageBox(this, QStringLiteral("hook failed."));
}

std::unique_ptr<KeyCapture> CKeyboard::StartKeyCapture() {
  return KeyCapture::Install([this](uint16_t virtualKey) { OnKeyCaptured(virtualKey); });
}

// Presses and releases alike: the last key event wins.
void CKeyboard::OnKeyCaptured(uint16_t virtualKey) {
  g_capturedVk = virtualKey;
  g_keyText = KeyNameForVk(virtualKey);
  Label(kKeyNameLabel)->setText(QString::fromStdString(g_keyText));
}

void CKeyboard::OnClicked(int id) {
  if (id != kOkButton) return;
  const std::string keyName = Label(kKeyNameLabel)->text().toStdString();
  g_keyText = BuildModifierPrefix() + keyName;
  // Ends the capture before closing, so that a later key event cannot overwrite the results.
  m_keyCapture.reset();
  CDialog::OnOK();
}

void CKeyboard::OnCancel() {
  m_keyCapture.reset();
  CDialog::OnCancel();
}

std::string CKeyboard::BuildModifierPrefix() const {
  // Starts from zero so that unticked boxes leave no old bits; SHIFT and CTRL together give 0x03.
  g_keyModifiers = 0;
  for (const ModifierBox& box : kModifierBoxes) {
    if (CheckBox(box.id)->isChecked()) g_keyModifiers |= box.bit;
  }
  return ModifierPrefix(g_keyModifiers);
}

}  // namespace k5w
