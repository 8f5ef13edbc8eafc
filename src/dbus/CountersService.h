#pragma once

#include "commands/ChangeRunner.h"
#include "commands/CounterCommands.h"
#include "dbus/CountersBus.h"
#include "pgstore/StoreUrl.h"
#include "store/JournalHistory.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <functional>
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
//
// Raise, Lower, Copy and Show go through the program's change runner: one
// that arrives while a change or a dialog is in progress (also inside that
// dialog's nested event loop) is answered later (a delayed reply), after the
// running change and the calls queued before it, or "ProgramBusy" once it
// has waited ChangeRunner::QueueWaitLimit. List and Get only read: they are
// answered at once, from the file as it is now.
class CountersService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    CountersService(CounterCommands& target, ChangeRunner& runner, QObject* parent = nullptr);
    ~CountersService() override;

    // Puts the object on the connection and claims the service name. The
    // error text when either is refused (another copy holds the name).
    QString publish(QDBusConnection connection);

    // The data file whose journal History reads; until it or a reader is
    // set History answers an empty list.
    void setJournalDataFile(const QString& dataFilePath);
    // What reads the journal for History on another store (the server's
    // table: readPgHistory on the store's URL). It runs on a thread of its
    // own, once per call, so it must open what it reads itself.
    using JournalReader = std::function<Status(const HistoryQuery&, const HistoryVisitor&,
                                               const HistoryWarning&)>;
    void setJournalReader(JournalReader reader);
    // The store Store answers, as `tallyroll store` shows it: "file" (the
    // default) or the server's URL without its password
    // (urlWithoutPassword). Every client of the session bus may read it.
    void setStoreShown(const QString& shownUrl);

    QList<ListedItem> List();
    QString Get(const QString& name);
    QString Raise(const QString& name, bool copy);
    QString Lower(const QString& name, bool copy);
    QString Copy(const QString& name);
    void Show();
    QString Store() const;
    // Read on a thread of its own and answered later, so the window and the
    // other methods keep answering meanwhile (CountersServiceHistory.cpp).
    QList<HistoryRecord> History(const QString& name, const QString& since,
                                 const QString& until);

private:
    // The one place a command's outcome becomes the call's answer.
    QString reply(const CommandOutcome& outcome);
    void forgetFinishedReaders();
    // Runs the command through the runner: at once, or later with a
    // delayed reply carrying its text (hasText) or nothing.
    QString runInTurn(std::function<CommandOutcome()> command, bool hasText);
    // Where the call being served comes from, for the journal.
    JournalSource callerSource() const;

    CounterCommands& m_target;
    ChangeRunner& m_runner;
    std::optional<QDBusConnection> m_connection;
    JournalReader m_journalReader;
    QString m_storeShown = QString::fromLatin1(FileStoreWord);
    std::vector<std::unique_ptr<QThread>> m_historyReaders;
};

} // namespace tally
