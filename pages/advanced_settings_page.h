#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "connection.h"
#include "dialog.h"

namespace k5w {

// The "  Advanced Settings  " page: polling rate, motion sync, click filters and switch modes.
//
// Every edit goes into g_settings at once. A filter box is clamped to 0..25 and rewritten as
// soon as its text changes; an emptied box waits until it is committed (focus change, click on
// the page, Enter), which makes it 0. On a cable the polling rate cannot be changed, and the page
// keeps the stored one for the receiver.
class CSupportDlg : public CDialog {
  Q_OBJECT

 public:
  CSupportDlg();

  // The connection the next load shows the polling rate for; the window tells it what the
  // device thread found.
  void SetConnection(Connection connection) { m_connection = connection; }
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
  static constexpr size_t kFilterCount = 5;

  void CommitFilterBox(size_t filter);
  void OnBoxChange(size_t filter);
  void OnSpdtChange(size_t filter);
  void LoadPollingRate();
  void LoadFilter(size_t filter);
  void ShowInBox(size_t filter, uint8_t value);
  void SetFilterEnabled(size_t filter, bool enable);
  std::optional<size_t> FocusedBox() const;

  // Left, Right, Middle, Forward, Back.
  std::array<uint8_t, kFilterCount> m_clickFilter{8, 8, 8, 8, 8};
  int m_motionSync = 0;
  Connection m_connection = Connection::NoDevice;
  // Loaded on a cable: the polling list shows the cable's fixed 1000Hz, not the stored rate.
  bool m_cableRateShown = false;
};

}  // namespace k5w
