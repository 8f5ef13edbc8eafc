/*
 * Tracks whether a StatusNotifierWatcher owns its name on the session bus and has a host
 * registered, and reports changes as hostAppeared and hostVanished. The constructor asks once and
 * waits for the answer. After that, presence follows name-owner changes and the watcher's host
 * signals, and some of those start an asynchronous property query. A query's answer can only set
 * presence to true. A generation counter is raised on every owner change and every host leaving,
 * so answers that arrive after such a change are thrown away.
 */
#include "desktop/StatusNotifierHostWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tally::desktop {

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString WatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that does not answer at start must not hold the window back long.
constexpr int StartQueryTimeoutMs = 1000;

// Builds a Properties.Get call whose reply carries the boolean wrapped in a D-Bus variant.
QDBusMessage hostQuery() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << WatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    return call;
}

// An error reply, a timeout or a reply with no arguments all count as no host.
bool saysHostRegistered(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}
} // namespace

StatusNotifierHostWatcher::StatusNotifierHostWatcher(const QDBusConnection& bus, QObject* parent)
    : TrayHostWatcher(parent), m_bus(bus),
      m_names(WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange) {
    connect(&m_names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &StatusNotifierHostWatcher::onOwnerChanged);
    m_bus.connect(WatcherService, WatcherPath, WatcherInterface,
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    m_bus.connect(WatcherService, WatcherPath, WatcherInterface,
                  QStringLiteral("StatusNotifierHostUnregistered"), this,
                  SLOT(onHostUnregistered()));
    // The one look at start-up waits for its answer, so that the window
    // knows at once whether it starts in the tray.
    if (m_bus.isConnected() && m_bus.interface()->isServiceRegistered(WatcherService))
        m_present = saysHostRegistered(m_bus.call(hostQuery(), QDBus::Block, StartQueryTimeoutMs));
}

void StatusNotifierHostWatcher::onOwnerChanged(const QString&, const QString& oldOwner,
                                               const QString& newOwner) {
    // Raised before anything else, so a query still pending for the previous owner is ignored when
    // it answers.
    ++m_watcherGeneration;
    if (!oldOwner.isEmpty())
        setPresent(false);
    if (!newOwner.isEmpty())
        askForHost();
}

void StatusNotifierHostWatcher::askForHost() {
    // Captured by value; if the counter has moved on by the time the reply arrives, that reply is
    // stale.
    const int generation = m_watcherGeneration;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuery()), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // A negative, failed or stale answer leaves presence as it is; only a current
                // positive answer sets it.
                if (generation == m_watcherGeneration && saysHostRegistered(call->reply()))
                    setPresent(true);
            });
}

void StatusNotifierHostWatcher::onHostRegistered() {
    setPresent(true);
}

void StatusNotifierHostWatcher::onHostUnregistered() {
    // The watcher stays; whether another host is left, it alone knows.
    ++m_watcherGeneration;
    setPresent(false);
    // Other hosts may still be registered, so the watcher is asked again, and a positive answer
    // restores presence.
    askForHost();
}

void StatusNotifierHostWatcher::setPresent(bool present) {
    if (present == m_present)
        return;
    m_present = present;
    if (present)
        Q_EMIT hostAppeared();
    else
        Q_EMIT hostVanished();
}

} // namespace tally::desktop
