#pragma once

#include <cstdint>

#include "dialog.h"

namespace k5w {

// The resolutions of the last FIXED CPI dialog closed with OK; the page reads them after OK only.
inline int g_fixedCpiX = 0;
inline int g_fixedCpiY = 0;

// The FIXED CPI pop-up of the Button Mapping page: one resolution, or separate X and Y ones
// while "X/Y Settings" is ticked, each on a slider and in a number box.
class CFixedCPI : public CDialog {
  Q_OBJECT

 public:
  explicit CFixedCPI(QWidget* owner = nullptr);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override {}  // Enter ends nothing; only the OK button does
  void OnEditSetFocus(int id) override;
  void OnEditKillFocus(int id) override;
  void OnClicked(int id) override;
  void OnHScroll(int id) override;
  void OnLButtonDown(const QPoint& pos) override;
  bool PreTranslateKey(QKeyEvent& event) override;

 private:
  // One axis: its number box, its slider and its member.
  struct CpiBox {
    int editId;
    int sliderId;
    uint32_t CFixedCPI::*member;
  };
  static const CpiBox kCpiBoxes[2];  // X, then Y

  static const CpiBox* BoxWithEdit(int editId);
  static const CpiBox* BoxWithSlider(int sliderId);
  static const CpiBox& Partner(const CpiBox& box);
  const CpiBox* FocusedBox() const;
  bool Linked() const;

  // Parses, rounds and writes back one box, and in linked mode its partner.
  void CommitCpiBox(const CpiBox& box);
  void ShowCpi(const CpiBox& box, uint32_t cpi);
  void OnXyModeClicked();
  void OnOkClicked();

  int m_xyMode = 0;
  uint32_t m_cpiX = 50;
  uint32_t m_cpiY = 50;
};

}  // namespace k5w
