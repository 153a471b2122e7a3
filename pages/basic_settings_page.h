#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "dialog.h"
#include "settings_record.h"

namespace k5w {

enum class CpiAxis { kX, kY };

// One row of a CPI level: its slider, its box and the member they show.
struct CpiRow {
  size_t level;  // 0 to 3
  CpiAxis axis;
};

// The "  Basic Settings  " page: CPI levels, lift-off distance and the sensor switches.
//
// Every edit goes into g_settings at once. A CPI box is committed (rounded, slider moved, text
// rewritten) when it gains or loses the focus, when the page background is clicked while it
// has the focus, and when Enter is pressed in it; while the user types, the record already
// follows the rounded value but the box keeps the typed text.
class CSensorDlg : public CDialog {
  Q_OBJECT

 public:
  CSensorDlg();

  void LoadFromSettings();
  void StoreToSettings();
  void EnableControls(bool enable);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnEditChange(int id) override;
  void OnEditSetFocus(int id) override;
  void OnEditKillFocus(int id) override;
  void OnClicked(int id) override;
  void OnSelChange(int id) override;
  void OnHScroll(int id) override;
  void OnLButtonDown(const QPoint& pos) override;
  bool PreTranslateKey(QKeyEvent& event) override;

 private:
  // When a linked commit brings the partner box's text up to date.
  enum class PartnerText { kNow, kByWriteOut };

  void ShowLevels(int n);
  void CommitCpiBox(CpiRow row, PartnerText partnerText);
  void OnBoxChange(CpiRow row);
  void OnSliderMove(CpiRow row);
  void OnXyToggle();
  void WriteOut();
  bool Linked() const;
  std::optional<CpiRow> FocusedBox() const;

  uint32_t& Member(CpiRow row);
  static uint16_t& RecordField(CpiRow row);
  QSlider& SliderOf(CpiRow row) const;
  QLineEdit& BoxOf(CpiRow row) const;

  std::array<uint32_t, kCpiLevelCount> m_levelX{400, 800, 1600, 3200};
  std::array<uint32_t, kCpiLevelCount> m_levelY{400, 800, 1600, 3200};
  int m_xyMode = 0;
  // Set while the page writes its members out: the boxes' change notifications must not read
  // the page back then, as the later boxes do not show their members yet.
  bool m_writingOut = false;
};

}  // namespace k5w
