#pragma once

#include "commands/CounterCommands.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QThread;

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

// One entry of the journal as History answers it: the history's ten
// columns, a(ssssssssss) for the list.
struct HistoryRecord {
    QStringList columns;
};

// History answers at most this many entries; a query that selects more is
// refused (TooManyEntries), so no reply outgrows what the bus carries.
inline constexpr int MaxHistoryReplyEntries = 100000;

// Registers ListedItem and HistoryRecord and their lists with the D-Bus type
// system: a(sis), a(ssssssssss).
void registerBusTypes();

// The running program's side: the Counters interface on the session bus,
// each method handing its command to the target and a failure back as a
// D-Bus error named after it (io.github.duskfield.tallyroll.Error.NoSuchItem,
// ...), with the one-line message.
class CountersBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.duskfield.tallyroll.Counters")
public:
    explicit CountersBusService(CounterCommands& target, QObject* parent = nullptr);
    ~CountersBusService() override;

    // Puts the object on the connection and claims the service name. The
    // error text when either is refused (another copy holds the name).
    QString publish(QDBusConnection connection);

    // The data file whose journal History reads; until it is set History
    // answers an empty list.
    void setJournalDataFile(const QString& dataFilePath);

public Q_SLOTS:
    Q_SCRIPTABLE QList<tally::ListedItem> List();
    Q_SCRIPTABLE QString Get(const QString& name);
    Q_SCRIPTABLE QString Raise(const QString& name, bool copy);
    Q_SCRIPTABLE QString Lower(const QString& name, bool copy);
    Q_SCRIPTABLE QString Copy(const QString& name);
    Q_SCRIPTABLE void Show();
    // The journal's entries for one name (empty: every item) between two
    // local dates, YYYY-MM-DD, both included (empty: no bound), oldest
    // first. Read on a thread of its own, so the window and the other
    // methods keep answering meanwhile.
    Q_SCRIPTABLE QList<tally::HistoryRecord> History(const QString& name, const QString& since,
                                                     const QString& until);

private:
    QString reply(const CommandOutcome& outcome);
    void forgetFinishedReaders();

    CounterCommands& m_target;
    std::optional<QDBusConnection> m_connection;
    QString m_journalDataFile;
    std::vector<std::unique_ptr<QThread>> m_historyReaders;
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
Q_DECLARE_METATYPE(tally::HistoryRecord)

class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& argument, const tally::HistoryRecord& record);
const QDBusArgument& operator>>(const QDBusArgument& argument, tally::HistoryRecord& record);
