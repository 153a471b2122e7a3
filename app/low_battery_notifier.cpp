#include "low_battery_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "tray_texts.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
// The installed icon and desktop entry, both named after the program.
constexpr char kProgramName[] = "k5w-config";
// Urgency levels of the notification protocol.
constexpr uchar kNormalUrgency = 1;
constexpr uchar kCriticalUrgency = 2;
// The notice stays as long as the desktop keeps such notices.
constexpr int kDesktopsTimeout = -1;

QDBusMessage NotifyCall(const NoticeText& text, bool critical) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
  const QVariantMap hints = {
      {"urgency", QVariant::fromValue(critical ? kCriticalUrgency : kNormalUrgency)},
      {"desktop-entry", QString::fromUtf8(kProgramName)},
  };
  call << QString::fromUtf8(kToolName) << 0u << QString::fromUtf8(kProgramName)
       << QString::fromStdString(text.summary) << QString::fromStdString(text.body) << QStringList()
       << hints << kDesktopsTimeout;
  return call;
}
}  // namespace

LowBatteryNotifier::LowBatteryNotifier(CUpdaterDlg& window) {
  connect(&window, &CUpdaterDlg::batteryChanged, this, &LowBatteryNotifier::OnBattery);
}

void LowBatteryNotifier::OnBattery(const BatteryState& state) {
  const std::optional<LowBatteryNotice> notice = m_notices.Take(state);
  if (!notice) return;
  const bool critical = *notice == LowBatteryNotice::kCritical;
  // Sent without waiting for an answer: a desktop without the service, or without a session bus
  // at all, costs nothing but the notice.
  QDBusConnection::sessionBus().send(
      NotifyCall(LowBatteryNoticeText(*notice, state.Percent()), critical));
}

}  // namespace k5w
