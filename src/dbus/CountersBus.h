#pragma once

#include "commands/ChangeRunner.h"
#include "commands/CounterCommands.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <functional>
#include <optional>

namespace tally {

namespace bus {
inline constexpr char ServiceName[] = "io.github.duskfield.tallyroll";
inline constexpr char ObjectPath[] = "/io/github/duskfield/tallyroll";
inline constexpr char InterfaceName[] = "io.github.duskfield.tallyroll.Counters";
inline constexpr char ErrorPrefix[] = "io.github.duskfield.tallyroll.Error.";
// A command may wait on the user (a failed copy or save asks Retry/Cancel),
// so the client waits long; a vanished program still ends the call at once.
inline constexpr int CallTimeoutMs = 10 * 60 * 1000;
} // namespace bus

// "io.github.duskfield.tallyroll.Error.NoSuchItem" and so on; empty for None.
QString busErrorName(CommandFailure failure);
// The failure a D-Bus error name stands for; Unreachable for a name that is
// not ours (a timeout, a vanished service).
CommandFailure failureFromBusErrorName(const QString& name);

// Registers ListedItem and its list with the D-Bus type system: a(sis).
void registerBusTypes();

// The running program's side: the Counters interface on the session bus,
// each method handing its command to the target and a failure back as a
// D-Bus error named after it (io.github.duskfield.tallyroll.Error.NoSuchItem,
// ...), with the one-line message.
//
// Raise, Lower, Copy and Show go through the program's change runner: one
// that arrives while a change or a dialog is in progress (also inside that
// dialog's nested event loop) is answered later (a delayed reply), after the
// running change and the calls queued before it, or "ProgramBusy" once it
// has waited ChangeRunner::QueueWaitLimit. List and Get only read: they are
// answered at once, from the file as it is now.
class CountersBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.duskfield.tallyroll.Counters")
public:
    CountersBusService(CounterCommands& target, ChangeRunner& runner, QObject* parent = nullptr);
    ~CountersBusService() override;

    // Puts the object on the connection and claims the service name. The
    // error text when either is refused (another copy holds the name).
    QString publish(QDBusConnection connection);

public Q_SLOTS:
    Q_SCRIPTABLE QList<tally::ListedItem> List();
    Q_SCRIPTABLE QString Get(const QString& name);
    Q_SCRIPTABLE QString Raise(const QString& name, bool copy);
    Q_SCRIPTABLE QString Lower(const QString& name, bool copy);
    Q_SCRIPTABLE QString Copy(const QString& name);
    Q_SCRIPTABLE void Show();

private:
    QString reply(const CommandOutcome& outcome);
    // Runs the command through the runner: at once, or later with a
    // delayed reply carrying its text (hasText) or nothing.
    QString runInTurn(std::function<CommandOutcome()> command, bool hasText);

    CounterCommands& m_target;
    ChangeRunner& m_runner;
    std::optional<QDBusConnection> m_connection;
};

// The client's side: each command a call to the running program.
class BusCounterCommands : public CounterCommands {
public:
    explicit BusCounterCommands(QDBusConnection connection);

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    QDBusConnection m_connection;
};

// True when the program holds its name on the connection.
bool programOnBus(QDBusConnection connection);

// Makes sure the program runs and holds its name: nothing when it does; else
// D-Bus activation when the bus knows the service (an installed service
// file), else this executable started detached without a command. Waits at
// most waitMs for the name to appear. The error text when it does not.
QString startProgram(QDBusConnection connection, const QString& executable, int waitMs);

} // namespace tally

Q_DECLARE_METATYPE(tally::ListedItem)
