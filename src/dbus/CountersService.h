#pragma once

#include "commands/CounterCommands.h"
#include "dbus/CountersBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <optional>

namespace tally {

// The running program's side of the Counters interface: the adaptor
// generated from the interface's XML calls these methods, each of which
// hands its command to the target and replies through reply(), a failure as
// a D-Bus error named after it (io.github.duskfield.tallyroll.Error.NoSuchItem,
// ...) with the one-line message.
class CountersService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit CountersService(CounterCommands& target, QObject* parent = nullptr);
    ~CountersService() override;

    // Puts the object on the connection and claims the service name. The
    // error text when either is refused (another copy holds the name).
    QString publish(QDBusConnection connection);

    QList<ListedItem> List();
    QString Get(const QString& name);
    QString Raise(const QString& name, bool copy);
    QString Lower(const QString& name, bool copy);
    QString Copy(const QString& name);
    void Show();

private:
    // The one place a command's outcome becomes the call's answer.
    QString reply(const CommandOutcome& outcome);

    CounterCommands& m_target;
    std::optional<QDBusConnection> m_connection;
};

} // namespace tally
