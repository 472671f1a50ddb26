#include "desktop_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace howa {
namespace {

// Sent without waiting for any answer: a desktop without the service costs
// nothing and shows nothing.
void send(const QDBusMessage& message) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) bus.send(message);
}

}  // namespace

DesktopBus::DesktopBus(QString desktopId)
    : id_(desktopId), appUri_("application://" + desktopId + ".desktop") {}

void DesktopBus::notify(const QString& summary, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    QVariantMap hints;
    hints["desktop-entry"] = id_;  // the daemon shows the entry's icon and name
    call << QString("ホワリン") << uint(0) << QString("howa") << summary << body << QStringList() << hints << int(-1);
    send(call);
}

void DesktopBus::showProgress(int percent) {
    if (visible_ && percent == percent_) return;  // the run tells its value often
    update(true, percent);
}

void DesktopBus::hideProgress() {
    if (visible_) update(false, 0);
}

void DesktopBus::update(bool visible, int percent) {
    visible_ = visible;
    percent_ = percent;
    QDBusMessage signal = QDBusMessage::createSignal("/" + QString(id_).replace('.', '/'),
                                                     "com.canonical.Unity.LauncherEntry", "Update");
    QVariantMap properties;
    properties["progress"] = percent / 100.0;
    properties["progress-visible"] = visible;
    signal << appUri_ << properties;
    send(signal);
}

}  // namespace howa
