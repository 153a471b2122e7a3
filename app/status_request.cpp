#include <cassert>

#include "connection.h"
#include "connection_probe.h"
#include "listener.h"
#include "updater_dlg.h"

namespace k5w {

// Asked from outside the window (the session bus), so several requests may come while the
// device thread is busy: one read that has not begun answers them all.
void CUpdaterDlg::RequestStatusRead() {
  assert(m_sequences.OnUiThread());
  m_sequences.StartOnce(m_statusReadQueued, [this] { ReadStatusAgain(); });
}

// Without a device it is looked for first, as after the device-held box; with one, the
// connection's status is read again.
void CUpdaterDlg::ReadStatusAgain() {
  assert(m_sequences.OnDeviceThread());
  if (ConnectionState == Connection::NoDevice) {
    DetectConnection();
    StartListener();
  }
  ShowFirstStatus();
}

}  // namespace k5w
