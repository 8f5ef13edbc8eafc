#pragma once

#include "desktop/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace tally::desktop {

// The D-Bus tray: a StatusNotifierWatcher on the session bus with a host
// registered with it (a panel's tray). Qt takes a watcher without a host for
// no tray at all, so both must be there. Follows the watcher's name and its
// host signals; nothing is polled.
class StatusNotifierHostWatcher : public TrayHostWatcher {
    Q_OBJECT
public:
    explicit StatusNotifierHostWatcher(const QDBusConnection& bus, QObject* parent = nullptr);

    bool isHostPresent() const override { return m_present; }

private Q_SLOTS:
    void onHostRegistered();
    void onHostUnregistered();

private:
    void onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    // Asks the watcher now there whether a host is registered with it.
    void askForHost();
    void setPresent(bool present);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_names;
    // Counts the watchers seen, so an answer from one gone is dropped.
    int m_watcherGeneration = 0;
    bool m_present = false;
};

} // namespace tally::desktop
