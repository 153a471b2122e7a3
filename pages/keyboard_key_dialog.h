#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialog.h"

namespace k5w {

class KeyCapture;

// The results of the KEYBOARD KEY dialog. The page reads them after OK only; each opening
// clears g_capturedVk, and OK rewrites g_keyText and g_keyModifiers.
inline std::string g_keyText;       // modifier prefixes, then the key's name; may be empty
inline uint8_t g_keyModifiers = 0;  // 0x01 CTRL, 0x02 Shift, 0x04 Alt, 0x08 Win
inline uint16_t g_capturedVk = 0;   // virtual-key code of the last key event; 0 for none

// The KEYBOARD KEY pop-up of the Button Mapping page: shows the name of the last key pressed or
// released while it is open, and takes the modifiers from its four boxes.
class CKeyboard : public CDialog {
  Q_OBJECT

 public:
  explicit CKeyboard(QWidget* owner = nullptr);
  ~CKeyboard() override;

 protected:
  void OnInitDialog() override;
  void OnOK() override {}  // Enter ends nothing; only the OK button does
  void OnCancel() override;
  void OnClicked(int id) override;

  // Starts capturing every key of the application for this dialog; nullptr when that cannot be
  // set up.
  virtual std::unique_ptr<KeyCapture> StartKeyCapture();

 private:
  void OnKeyCaptured(uint16_t virtualKey);
  // The prefixes of the ticked modifier boxes; sets g_keyModifiers.
  std::string BuildModifierPrefix() const;

  std::unique_ptr<KeyCapture> m_keyCapture;
};

}  // namespace k5w
