// History on a private session bus: the journal's entries as a(ssssssssss),
// the filters, and the errors a caller can tell apart.
#include "dbus/CountersService.h"
#include "store/DataFile.h"
#include "store/JournalFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/NoCommands.h"
#include "helpers/TextLiterals.h"

using namespace tally;

namespace {


// A window Raise by ann on pc1 that counts up by one: from 1 gives old 1, new 2 and copy text "2".
JournalEntry step(const QString& name, qint32 from, const QString& time) {
    JournalEntry e;
    e.time = time;
    e.user = S("ann");
    e.host = S("pc1");
    e.source = JournalSource::Window;
    e.action = JournalAction::Raise;
    e.name = name;
    e.oldValue = from;
    e.newValue = from + 1;
    e.copyText = QString::number(from + 1);
    return e;
}

} // namespace

class TestBusHistory : public QObject {
    Q_OBJECT
private:
    QProcess m_daemon;
    QTemporaryDir m_dir;
    QString m_data;
    tally::testing::NoCommands m_commands;
    ChangeRunner m_runner;
    std::unique_ptr<CountersService> m_service;

    // Calls History with name, since and until, where an empty string means no filter, over the
    // "client" connection, and waits up to 60 s.
    QDBusMessage history(const QString& name, const QString& since, const QString& until) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(bus::ServiceName), QString::fromLatin1(bus::ObjectPath),
            S("io.github.duskfield.tallyroll.Counters"), S("History"));
        call.setArguments({name, since, until});
        return QDBusConnection(S("client")).call(call, QDBus::BlockWithGui, 60000);
    }
    // Unpacks a(ssssssssss) into one QStringList of ten columns per record.
    static QList<QStringList> rows(const QDBusMessage& reply) {
        QList<QStringList> result;
        const auto records = qdbus_cast<QList<HistoryRecord>>(reply.arguments().value(0));
        for (const HistoryRecord& record : records)
            result << record.columns;
        return result;
    }

private Q_SLOTS:
    void initTestCase() {
        m_daemon.start(S("dbus-daemon"), {S("--session"), S("--nofork"), S("--print-address=1")});
        QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon is missing (scripts/deps.sh test)");
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(QDBusConnection::connectToBus(address, S("program")).isConnected());
        QVERIFY(QDBusConnection::connectToBus(address, S("client")).isConnected());
        m_service = std::make_unique<CountersService>(m_commands, m_runner);
        QCOMPARE(m_service->publish(QDBusConnection(S("program"))), QString());
        m_data = m_dir.filePath(S("Numbers.v2.XML"));
        // Journal files are found from the data file's path, one per year, as
        // journalPathFor(m_data, 2026) shows.
        m_service->setJournalDataFile(m_data);
    }
    void cleanupTestCase() {
        m_service.reset();
        QDBusConnection::disconnectFromBus(S("program"));
        QDBusConnection::disconnectFromBus(S("client"));
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    // Removes every journal year, whether a file or the folder
    // refusesBadDatesAndAnUnreadableJournal left in its place, so each test starts with no
    // journal.
    void init() {
        for (const JournalYearFile& file : journalFilesFor(m_data))
            QVERIFY(QFile::remove(file.path) || QDir(file.path).removeRecursively());
    }

    void answersTheColumnsFiltered() {
        QVERIFY(appendJournalEntries(m_data, {step(S("Счёт"), 1, S("2026-03-01T10:00:00.000Z")),
                                              step(S("b"), 5, S("2026-03-01T11:00:00.000Z")),
                                              step(S("Счёт"), 2, S("2026-05-01T10:00:00.000Z"))})
                    .ok());
        QVERIFY(writeDataFile(m_data, {{S("Счёт"), 3, {}}, {S("b"), 6, {}}}).ok());
        QDBusMessage reply = history(QString(), QString(), QString());
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), S("a(ssssssssss)"));
        QCOMPARE(rows(reply).size(), 3);

        // Until 2026-04-01 keeps only the March entry for "Счёт"; column 7 is its new value, 2.
        reply = history(S("Счёт"), QString(), S("2026-04-01"));
        QCOMPARE(rows(reply), (QList<QStringList>{{S("2026-03-01T10:00:00.000Z"), S("ann"),
                                                   S("pc1"), S("window"), S("raise"), S("Счёт"),
                                                   S("1"), S("2"), S("2"), QString()}}));
        // Since 2026-04-01 keeps only the May entry, which went from 2 to 3.
        reply = history(S("Счёт"), S("2026-04-01"), QString());
        QCOMPARE(rows(reply).size(), 1);
        QCOMPARE(rows(reply)[0].value(7), S("3"));
    }

    void refusesBadDatesAndAnUnreadableJournal() {
        // A month or day without its leading zero is refused as InvalidArgs.
        QDBusMessage reply = history(QString(), S("2026-3-1"), QString());
        QCOMPARE(reply.errorName(), S("org.freedesktop.DBus.Error.InvalidArgs"));
        // A folder where the 2026 journal file should be makes the journal unreadable.
        QVERIFY(QDir().mkdir(journalPathFor(m_data, 2026)));
        reply = history(QString(), QString(), QString());
        QCOMPARE(reply.errorName(), QString::fromLatin1(bus::ErrorPrefix) + S("JournalFailed"));
        QVERIFY(reply.errorMessage().startsWith(S("журнал не прочитан")));
    }

    void refusesAnAnswerTooBigForTheBus() {
        QByteArray bytes;
        const QByteArray line = encodeJournalLine(step(S("a"), 0, S("2026-03-01T10:00:00.000Z")));
        // MaxHistoryReplyEntries + 1 copies of one line: one more matching entry than a reply may
        // carry.
        bytes.reserve(line.size() * (MaxHistoryReplyEntries + 1));
        for (int i = 0; i <= MaxHistoryReplyEntries; ++i)
            bytes += line;
        QFile file(journalPathFor(m_data, 2026));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        const QDBusMessage reply = history(S("a"), QString(), QString());
        QCOMPARE(reply.errorName(), QString::fromLatin1(bus::ErrorPrefix) + S("TooManyEntries"));
    }
};

QTEST_GUILESS_MAIN(TestBusHistory)
#include "tst_bushistory.moc"
