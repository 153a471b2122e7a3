#include "pairing_page.h"

#include <QKeyEvent>
#include <QPushButton>

#include "clock.h"
#include "commands.h"
#include "connection.h"
#include "device_claim.h"
#include "device_ids.h"
#include "dialog_templates.h"
#include "message_box.h"
#include "transport.h"

namespace k5w {
namespace {

constexpr int kPairDongleButton = 1025;
constexpr int kPairDefaultButton = 1043;
constexpr int kGetPairDataButton = 1039;

const QString kPairingInstruction = QStringLiteral("Hold LMB, RMB and MMB for 3 seconds");

// "Pair Default" sends its command at most this often.
constexpr int kPairDefaultAttempts = 2;
// After status 8 the receiver is given the alternative link check and this long to settle
// before the next attempt.
constexpr Millis kRelinkPause{100};

struct ButtonHandler {
  int id;
  void (CPair::*handle)();
};

}  // namespace

CPair::CPair() : CDialog(Template159()) {}

void CPair::OnClicked(int id) {
  static constexpr ButtonHandler kHandlers[] = {
      {kPairDongleButton, &CPair::OnPairDongle},
      {kPairDefaultButton, &CPair::OnPairDefault},
      {kGetPairDataButton, &CPair::OnGetPairData},
  };
  for (const ButtonHandler& handler : kHandlers) {
    if (handler.id == id) (this->*handler.handle)();
  }
}

// Enter or Space on "Pair Dongle" pairs here and never reaches the button, which would
// click itself as well: one key press pairs once.
bool CPair::PreTranslateKey(QKeyEvent& event) {
  const int key = event.key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
  if (!Button(kPairDongleButton)->hasFocus()) return false;
  OnPairDongle();
  return true;
}

// The instruction is shown whatever happened: the mouse side of pairing is up to the user.
void CPair::OnPairDongle() {
  if (m_busy) return;
  m_busy = 1;
  m_host->Start(
      [] {
        const bool found = OpenDevice(kVendorId, kReceiverProductId);
        // Commands now go to the receiver; Apply and Factory Reset look for the wired mouse
        // again.
        if (found && ConnectionState == Connection::Wired) g_receiverOpenedWhileWired = 1;
        // Whether the receiver took the command shows in the mouse pairing, not in its status.
        if (found) static_cast<void>(CheckLinkThen(PairDongle));
      },
      [this] {
        m_busy = 0;
        // Opened, not waited for: plug notices and reports go on being handled while it is up,
        // since the mouse pairs exactly then.
        OpenMessageBox(this, kPairingInstruction);
      });
}

void CPair::OnPairDefault() {
  m_host->Start(PairDefaultNow, nullptr);
}

// Opening the receiver closes whatever device was open.
void CPair::PairDefaultNow() {
  if (!OpenDevice(kVendorId, kReceiverProductId)) return;
  // The link check and the retry it guards go together.
  const DeviceClaim claim;
  for (int attempt = 0; attempt < kPairDefaultAttempts; ++attempt) {
    const CommandStatus status = PairDefault();
    if (status == kStatusSuccess || status == kStatusBusy) return;
    if (status == kStatusLinkAlt8) {
      // The retry, not this status, tells whether the link came back.
      static_cast<void>(LinkCheckAlt());
      GetClock().Sleep(kRelinkPause);
    }
  }
}

// The pair data are read from the device the tool is connected through; nothing uses them.
void CPair::OnGetPairData() {
  if (m_busy) return;
  m_busy = 1;
  m_host->Start(GetPairDataNow, [this] { m_busy = 0; });
}

void CPair::GetPairDataNow() {
  PairData unused{};
  if (ConnectionState == Connection::Wired) {
    if (OpenDevice(kVendorId, kWiredProductId)) static_cast<void>(GetPairData(unused));
  } else if (OpenDevice(kVendorId, kReceiverProductId)) {
    static_cast<void>(CheckLinkThen([&unused] { return GetPairData(unused); }));
  }
}

}  // namespace k5w
