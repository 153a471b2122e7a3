#pragma once

#include "dialog.h"
#include "sequence_host.h"

namespace k5w {

// The "  Pairing  " page: "Pair Dongle" opens the receiver, sends the pairing command and tells
// the user how to put the mouse into pairing mode. The template's "Pair Default" and "Get pair
// data" buttons stay hidden; their handlers answer only a click the program makes.
class CPair : public CDialog {
  Q_OBJECT

 public:
  CPair();
  // Where the handlers' exchanges with the device run; set before the page takes clicks.
  void SetSequenceHost(SequenceHost& host) { m_host = &host; }

 protected:
  void OnClicked(int id) override;
  bool PreTranslateKey(QKeyEvent& event) override;

 private:
  void OnPairDongle();
  void OnPairDefault();
  void OnGetPairData();
  static void PairDefaultNow();
  static void GetPairDataNow();

  // Set while a handler that talks to the device runs, so that it is not entered twice.
  int m_busy = 0;
  SequenceHost* m_host = nullptr;
};

}  // namespace k5w
