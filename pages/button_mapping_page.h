#pragma once

#include <cstddef>
#include <string>

#include "dialog.h"

class QAction;
class QMenu;

namespace k5w {

struct ButtonAssignment;
struct MappingRow;

// The "  Button Mapping  " page: the action of each button and left-handed mode. Every choice
// goes into g_settings.buttons at once; the page never talks to the device.
class CMouseSet : public CDialog {
  Q_OBJECT

 public:
  CMouseSet();

  void LoadFromSettings();

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  // A page never closes itself: Enter and Escape end nothing.
  void OnOK() override {}
  void OnCancel() override {}
  void OnClicked(int id) override;
  bool PreTranslateKey(QKeyEvent& event) override;

  // Shows the action menu with its top-left corner at a screen point until the user picks an
  // item or dismisses it; returns the item's command id, 0 when dismissed.
  virtual int TrackActionMenu(QMenu& menu, const QPoint& at);
  // Runs one of the page's pop-ups modally; returns kIdOk or kIdCancel.
  virtual int RunModal(CDialog& popup);

 private:
  size_t EntryOf(const MappingRow& row) const;
  void ShowAssignment(int buttonId, const ButtonAssignment& entry);
  void ShowHandedness();
  void SwitchLeftHanded();
  void OpenActionMenu(const MappingRow& row);
  void OfferFixedCpi(bool offer);
  // A command of the action menu, for the entry and row button the menu was opened for.
  void OnCommand(int commandId);
  void ChooseKeyboardKey();
  void ChooseFixedCpi();
  bool RowKeptItsSlot() const;
  void SetRowText(const std::string& text);

  int m_leftHanded = 0;
  // The entry and the row button the action menu was opened for. Set only when it opens, so
  // that a load while a pop-up runs (the mouse came back) cannot move the result elsewhere.
  int m_currentEntry = 0;
  int m_menuRowButton = 0;
  QMenu* m_actionMenu = nullptr;
  QMenu* m_cpiMenu = nullptr;
  QAction* m_fixedCpiItem = nullptr;  // kept while out of the CPI submenu
};

}  // namespace k5w
