#pragma once

#include <array>
#include <cstdint>

#include "dialog.h"

namespace k5w {

// The "  Power Settings  " page: after how many minutes of inactivity the mouse enters power
// saving and deep sleep, or neither.
//
// Every edit goes into g_settings at once: the minutes in bits 0-6 of powerSaving and
// deepSleep, bit 7 set while the feature is off; the minutes stay while it is off. Equal
// minutes turn power saving off, but only when the page is loaded or stored, never while the
// user types. The hidden "Sensor Power Mode:" list of the template is never shown and nothing
// reads or sets it.
class CPower : public CDialog {
  Q_OBJECT

 public:
  CPower();

  void LoadFromSettings();
  void StoreToSettings();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnEditChange(int id) override;
  void OnClicked(int id) override;
  void OnLButtonDown(const QPoint& pos) override;
  bool PreTranslateKey(QKeyEvent& event) override;

 private:
  // The controls and values of one feature: power saving or deep sleep.
  struct Row {
    int boxId;
    int checkId;
    uint32_t& minutes;
    uint8_t& field;  // in g_settings
  };

  std::array<Row, 2> Rows();
  void OnBoxChange(const Row& row);
  void OnCheckClicked(const Row& row);
  void StoreRow(const Row& row);
  bool MinutesEqual() const { return m_powerSavingMinutes == m_deepSleepMinutes; }
  void TurnPowerSavingOff();

  uint32_t m_powerSavingMinutes = 1;
  uint32_t m_deepSleepMinutes = 5;
};

}  // namespace k5w
