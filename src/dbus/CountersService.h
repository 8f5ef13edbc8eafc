#pragma once

#include "commands/CounterCommands.h"
#include "dbus/CountersBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class QThread;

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

    // The data file whose journal History reads; until it is set History
    // answers an empty list.
    void setJournalDataFile(const QString& dataFilePath);

    QList<ListedItem> List();
    QString Get(const QString& name);
    QString Raise(const QString& name, bool copy);
    QString Lower(const QString& name, bool copy);
    QString Copy(const QString& name);
    void Show();
    // Read on a thread of its own and answered later, so the window and the
    // other methods keep answering meanwhile (CountersServiceHistory.cpp).
    QList<HistoryRecord> History(const QString& name, const QString& since,
                                 const QString& until);

private:
    // The one place a command's outcome becomes the call's answer.
    QString reply(const CommandOutcome& outcome);
    void forgetFinishedReaders();

    CounterCommands& m_target;
    std::optional<QDBusConnection> m_connection;
    QString m_journalDataFile;
    std::vector<std::unique_ptr<QThread>> m_historyReaders;
};

} // namespace tally
