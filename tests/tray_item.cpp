/*
 * Plays the desktop panel for a StatusNotifierItem on the session bus, so that tests can read its
 * tooltip, icon and menu and click on it. Requests go out through CallAndWait, which keeps this
 * thread's events running until the answer comes. Menu calls first ask the item for its Menu
 * property, since the menu lives at an object path of the item's choosing. Structured answers are
 * streams that must be read field by field in the protocol's order, which ReadPixmaps and
 * ReadLayout do.
 */
#include "tray_item.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>
#include <QtEndian>

#include <algorithm>

namespace k5w::test {

namespace {
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";
constexpr int kAnswerTimeoutMs = 10000;

// An a(iiay) of the protocol: ARGB32 pictures, each pixel in network byte order.
std::vector<QImage> ReadPixmaps(const QDBusArgument& argument) {
  std::vector<QImage> images;
  argument.beginArray();
  while (!argument.atEnd()) {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> bytes;
    argument.endStructure();
    QImage image(width, height, QImage::Format_ARGB32);
    const auto* pixels = reinterpret_cast<const quint32*>(bytes.constData());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows follow each other without padding, so at width 16 the pixel (2, 3) has index 3 * 16
        // + 2 = 50. The conversion gives the same colour on any host: the bytes ff 00 80 00 become
        // 0xFF008000, an opaque green.
        image.setPixel(x, y, qFromBigEndian(pixels[y * width + x]));
      }
    }
    images.push_back(image);
  }
  argument.endArray();
  // The protocol promises no order of sizes, so the largest-first order is made here, by width
  // alone.
  std::sort(images.begin(), images.end(),
            [](const QImage& a, const QImage& b) { return a.width() > b.width(); });
  return images;
}

// One (ia{sv}av) node of a dbusmenu layout and its children, in the menu's order.
void ReadLayout(const QDBusArgument& argument, std::vector<TrayMenuEntry>& entries, bool root) {
  int id = 0;
  QVariantMap properties;
  argument.beginStructure();
  argument >> id >> properties;
  // The root only holds the top-level entries and is not one itself, but its id and properties
  // still had to be read to reach its children.
  if (!root) {
    const QString toggle = properties.value("toggle-type").toString();
    // The values follow the field order of TrayMenuEntry. A property that is not sent takes its
    // default: enabled is then true and checked false. A radio entry gets radio set and checkable
    // clear.
    entries.push_back({id, properties.value("label").toString(),
                       properties.value("type").toString() == "separator", toggle == "checkmark",
                       properties.value("toggle-state").toInt() == 1, toggle == "radio",
                       properties.value("enabled", true).toBool()});
  }
  argument.beginArray();
  while (!argument.atEnd()) {
    // Each child comes wrapped in a variant and is unwrapped before the recursion. Entries of a
    // submenu land directly after their parent in the one flat list.
    QDBusVariant child;
    argument >> child;
    ReadLayout(child.variant().value<QDBusArgument>(), entries, false);
  }
  argument.endArray();
  argument.endStructure();
}
}  // namespace

// A blocking call would stop this thread's events, and an item living on it could never answer.
// After the timeout the test is marked as failed but goes on with an invalid message that has no
// arguments, which is why callers check the arguments before using them.
QDBusMessage CallAndWait(const QDBusMessage& call) {
  const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
  if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, kAnswerTimeoutMs)) {
    ADD_FAILURE() << "no answer to " << call.member().toStdString();
  }
  return pending.reply();
}

QVariant TrayItem::Property(const QString& name) {
  QDBusMessage call = QDBusMessage::createMethodCall(m_service, kItemPath,
                                                     "org.freedesktop.DBus.Properties", "Get");
  call << QString(kItemInterface) << name;
  const QDBusMessage reply = CallAndWait(call);
  if (reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

QString TrayItem::ToolTipTitle() {
  const QDBusArgument argument = Property("ToolTip").value<QDBusArgument>();
  QString iconName;
  QString title;
  QString text;
  argument.beginStructure();
  argument >> iconName;
  // The tooltip's pictures are read only to move the stream on to the title behind them.
  ReadPixmaps(argument);
  argument >> title >> text;
  argument.endStructure();
  return title;
}

std::vector<QImage> TrayItem::IconPixmaps() {
  return ReadPixmaps(Property("IconPixmap").value<QDBusArgument>());
}

void TrayItem::Activate() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(m_service, kItemPath, kItemInterface, "Activate");
  call << 0 << 0;
  CallAndWait(call);
}

QString TrayItem::MenuPath() {
  return Property("Menu").value<QDBusObjectPath>().path();
}

QDBusMessage TrayItem::MenuCall(const QString& method) {
  return QDBusMessage::createMethodCall(m_service, MenuPath(), kMenuInterface, method);
}

std::vector<TrayMenuEntry> TrayItem::Menu() {
  CallAndWait(MenuCall("AboutToShow") << 0);
  // Asks for the whole tree: from the root entry 0, to any depth (-1), with no filter on the
  // properties. The layout is the reply's second argument, after a revision number.
  const QDBusMessage reply = CallAndWait(MenuCall("GetLayout") << 0 << -1 << QStringList());
  std::vector<TrayMenuEntry> entries;
  if (reply.arguments().size() < 2) return entries;
  ReadLayout(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
  return entries;
}

bool TrayItem::Click(const QString& label) {
  // The menu is read anew for each click, so the id is the current one. If several entries share
  // the label, the first is clicked.
  const std::vector<TrayMenuEntry> entries = Menu();
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&label](const TrayMenuEntry& e) { return e.label == label; });
  if (entry == entries.end()) return false;
  // The last two values are the event's data and its time. The time must be unsigned to fit the
  // method's signature, hence 0u.
  CallAndWait(MenuCall("Event") << entry->id << QString("clicked")
                                << QVariant::fromValue(QDBusVariant(0)) << 0u);
  // The item acts on a click after answering it; a later call is answered after that.
  CallAndWait(MenuCall("GetGroupProperties")
              << QVariant::fromValue(QList<int>{entry->id}) << QStringList());
  return true;
}

}  // namespace k5w::test
