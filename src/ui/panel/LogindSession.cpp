#include "ui/panel/LogindSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <unistd.h>

namespace ordalux {

namespace {
const QString service = "org.freedesktop.login1";
const QString sessionInterface = "org.freedesktop.login1.Session";
constexpr int callTimeoutMilliseconds = 500;

// The object path of this process's session, empty when logind does not know one.
QString sessionPath(QDBusConnection& bus) {
    QDBusMessage byPid = QDBusMessage::createMethodCall(service, "/org/freedesktop/login1",
                                                        "org.freedesktop.login1.Manager", "GetSessionByPID");
    byPid << static_cast<uint>(getpid());
    QDBusReply<QDBusObjectPath> reply = bus.call(byPid, QDBus::Block, callTimeoutMilliseconds);
    if (reply.isValid()) return reply.value().path();
    // A process started outside the session (a user service) still belongs to the user's
    // graphical session, which the environment names.
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    if (id.isEmpty()) return {};
    QDBusMessage byId = QDBusMessage::createMethodCall(service, "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", "GetSession");
    byId << QString::fromUtf8(id);
    reply = bus.call(byId, QDBus::Block, callTimeoutMilliseconds);
    return reply.isValid() ? reply.value().path() : QString{};
}
}  // namespace

LogindSession::LogindSession(std::function<void()> onBecameActive, QObject* parent)
    : QObject(parent), onBecameActive_(std::move(onBecameActive)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    const QString path = sessionPath(bus);
    if (path.isEmpty()) return;
    watching_ = bus.connect(service, path, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                            SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void LogindSession::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface != sessionInterface) return;
    const auto it = changed.find("Active");
    if (it == changed.end()) return;
    const bool active = it->toBool();
    const bool becameActive = active && !active_;
    active_ = active;
    if (becameActive && onBecameActive_) onBecameActive_();
}

}  // namespace ordalux
