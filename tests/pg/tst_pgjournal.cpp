// The server's journal read as the history reads it: every row in journal
// order across pages, the name and date filters the file's history has, and
// rows this program cannot read skipped with a warning.
#include "PgTestServer.h"
#include "helpers/NoCommands.h"

#include "dbus/CountersService.h"
#include "pgstore/PgConnection.h"
#include "pgstore/PgJournal.h"
#include "pgstore/PgSchema.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDateTime>
#include <QProcess>
#include <QtTest>

using namespace tally;

namespace {

const QString Db = QStringLiteral("j_journal");

// A journal row at a local time, by plain SQL as another desk would leave it.
void journalRow(const QString& action, const QString& name, const QString& oldName,
                const QDateTime& at, const QString& source = QStringLiteral("window")) {
    pgtest::exec(Db, QStringLiteral("INSERT INTO tallyroll.journal (at, user_name, host, source,"
                                    " action, name, copy_format, old_value, new_value, copy_text,"
                                    " old_name, old_copy_format) VALUES ('%1', 'u', 'h', '%2',"
                                    " '%3', '%4', 'f', 1, 2, 't', %5, %6)")
                         .arg(at.toUTC().toString(Qt::ISODateWithMs), source, action, name,
                              oldName.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + oldName + QLatin1Char('\''),
                              oldName.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'g'")));
}

struct Read {
    QVector<JournalEntry> entries;
    QStringList warnings;
    bool ok = false;
};

Read readAll(const HistoryQuery& query) {
    Read read;
    Result<std::unique_ptr<PgConnection>> connection =
        PgConnection::open(pgtest::urlFor(Db));
    if (!connection)
        qFatal("cannot connect: %s", qPrintable(connection.error().description));
    read.ok = bool(readPgHistory(
        *connection.value(), query,
        [&](const HistoryEntry& entry) {
            QVERIFY(!entry.unconfirmed);
            read.entries.append(entry.entry);
        },
        [&](const QString& warning) { read.warnings.append(warning); }));
    return read;
}

QStringList namesOf(const Read& read) {
    QStringList names;
    for (const JournalEntry& entry : read.entries)
        names.append(entry.name);
    return names;
}


} // namespace

class TestPgJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyRowInOrderAcrossPages();
    void filters_data();
    void filters();
    void missingSchemaFailsByUrl();
    void busHistoryReadsTheServer();

private:
    QDate m_day;
};

void TestPgJournal::initTestCase() {
    pgtest::freshDatabase(Db);
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(pgtest::urlFor(Db));
    QVERIFY(connection && createPgSchema(*connection.value()));
    // Three local days, noon of each, and the first and last millisecond
    // of the middle one: the dates are local and both ends are included.
    m_day = QDate(2026, 3, 10);
    const auto at = [&](int dayOffset, QTime time) {
        return QDateTime(m_day.addDays(dayOffset), time);
    };
    journalRow(QStringLiteral("add"), QStringLiteral("before"), {}, at(-1, QTime(12, 0)));
    journalRow(QStringLiteral("raise"), QStringLiteral("first ms"), {}, at(0, QTime(0, 0)));
    journalRow(QStringLiteral("edit"), QStringLiteral("renamed"), QStringLiteral("Счёт"),
               at(0, QTime(12, 0)));
    journalRow(QStringLiteral("raise"), QStringLiteral("Счёт"), {}, at(0, QTime(12, 0)),
               QStringLiteral("dbus"));
    journalRow(QStringLiteral("merge"), QStringLiteral("Счёт"), {}, at(0, QTime(12, 0)));
    journalRow(QStringLiteral("import"), QStringLiteral("last ms"), {},
               at(0, QTime(23, 59, 59, 999)));
    journalRow(QStringLiteral("copy"), QStringLiteral("after"), {}, at(1, QTime(12, 0)),
               QStringLiteral("command-line"));
}

void TestPgJournal::everyRowInOrderAcrossPages() {
    // More rows than two pages hold, in one statement: ids in order.
    const QString db = QStringLiteral("j_pages");
    pgtest::freshDatabase(db);
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(pgtest::urlFor(db));
    QVERIFY(connection && createPgSchema(*connection.value()));
    const int rows = 2 * PgJournalPage + 345;
    pgtest::exec(db, QStringLiteral("INSERT INTO tallyroll.journal (user_name, host, source, action,"
                                    " name, copy_format, old_value, new_value)"
                                    " SELECT 'u', 'h', 'command-line', 'raise', 'n', '', i - 1, i"
                                    " FROM generate_series(1, %1) AS i")
                         .arg(rows));
    QVector<qint32> values;
    const Status read = readPgHistory(
        *connection.value(), HistoryQuery{},
        [&](const HistoryEntry& entry) { values.append(*entry.entry.newValue); },
        [](const QString& warning) { QFAIL(qPrintable(warning)); });
    QVERIFY(read);
    QCOMPARE(values.size(), rows);
    for (int i = 0; i < rows; ++i)
        QCOMPARE(values.at(i), i + 1);
}

void TestPgJournal::filters_data() {
    QTest::addColumn<QString>("name"); // empty: every name
    QTest::addColumn<int>("sinceOffset"); // from the middle day; 99: no bound
    QTest::addColumn<int>("untilOffset");
    QTest::addColumn<QStringList>("names");
    const int none = 99;
    QTest::newRow("everything, the unknown action skipped")
        << QString() << none << none
        << QStringList{QStringLiteral("before"), QStringLiteral("first ms"), QStringLiteral("renamed"),
                       QStringLiteral("Счёт"), QStringLiteral("last ms"), QStringLiteral("after")};
    QTest::newRow("one day, both of its ends")
        << QString() << 0 << 0
        << QStringList{QStringLiteral("first ms"), QStringLiteral("renamed"), QStringLiteral("Счёт"),
                       QStringLiteral("last ms")};
    QTest::newRow("since the day after") << QString() << 1 << none
                                         << QStringList{QStringLiteral("after")};
    QTest::newRow("until the day before") << QString() << none << -1
                                          << QStringList{QStringLiteral("before")};
    QTest::newRow("a name, and the edit that renamed it away")
        << QStringLiteral("Счёт") << none << none
        << QStringList{QStringLiteral("renamed"), QStringLiteral("Счёт")};
    QTest::newRow("a name matched exactly")
        << QStringLiteral("счёт") << none << none << QStringList{};
    QTest::newRow("a name with SQL in it")
        << QStringLiteral("x' OR ''='") << none << none << QStringList{};
}

void TestPgJournal::filters() {
    QFETCH(QString, name);
    QFETCH(int, sinceOffset);
    QFETCH(int, untilOffset);
    QFETCH(QStringList, names);
    HistoryQuery query;
    if (!name.isEmpty())
        query.name = name;
    if (sinceOffset != 99)
        query.since = m_day.addDays(sinceOffset);
    if (untilOffset != 99)
        query.until = m_day.addDays(untilOffset);
    const Read read = readAll(query);
    QVERIFY(read.ok);
    QCOMPARE(namesOf(read), names);

    for (const JournalEntry& entry : read.entries) {
        // The time in the journal's own form, the local time it was made.
        QVERIFY2(entry.time.size() == 24 && entry.time.endsWith(QLatin1Char('Z')),
                 qPrintable(entry.time));
        QVERIFY(QDateTime::fromString(entry.time, Qt::ISODateWithMs).isValid());
        QCOMPARE(entry.user, QStringLiteral("u"));
        QCOMPARE(entry.oldValue.value_or(-1), 1);
        QCOMPARE(entry.newValue.value_or(-1), 2);
        QCOMPARE(entry.copyText, QStringLiteral("t"));
        // Only an edit keeps the old name and format; an import is an add.
        if (entry.name == QLatin1String("renamed")) {
            QCOMPARE(entry.action, JournalAction::Edit);
            QCOMPARE(entry.oldName, QStringLiteral("Счёт"));
            QCOMPARE(entry.oldCopyFormat, QStringLiteral("g"));
        } else {
            QVERIFY(entry.oldName.isEmpty());
        }
        if (entry.name == QLatin1String("last ms"))
            QCOMPARE(entry.action, JournalAction::Add);
        if (entry.name == QStringLiteral("Счёт"))
            QCOMPARE(entry.source, JournalSource::DBus);
    }
    // The row of an action this program does not know: one warning,
    // whenever the filters select it.
    const bool unknownSelected = (name.isEmpty() || name == QStringLiteral("Счёт")) &&
                                 (sinceOffset == 99 || sinceOffset <= 0) && untilOffset >= 0;
    QCOMPARE(read.warnings.size(), unknownSelected ? 1 : 0);
}

void TestPgJournal::missingSchemaFailsByUrl() {
    const QString url = pgtest::freshDatabase(QStringLiteral("j_bare"));
    int visited = 0;
    const Status read = readPgHistory(url, HistoryQuery{},
                                      [&](const HistoryEntry&) { ++visited; },
                                      [](const QString&) {});
    QVERIFY(!read);
    QVERIFY2(read.error().description.contains(QStringLiteral("tallyroll store init")),
             qPrintable(read.error().description));
    QCOMPARE(visited, 0);
}

// The D-Bus service's History on the server's journal, read on its own
// thread through a connection of its own.
void TestPgJournal::busHistoryReadsTheServer() {
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(daemon.waitForStarted(5000), "dbus-daemon is missing (scripts/deps.sh test)");
    QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine(), 10000);
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    QVERIFY(QDBusConnection::connectToBus(address, QStringLiteral("program")).isConnected());
    QVERIFY(QDBusConnection::connectToBus(address, QStringLiteral("client")).isConnected());
    {
        tally::testing::NoCommands commands;
        ChangeRunner runner;
        CountersService service(commands, runner);
        QCOMPARE(service.publish(QDBusConnection(QStringLiteral("program"))), QString());
        const QString url = pgtest::urlFor(Db);
        service.setJournalReader([url](const HistoryQuery& query, const HistoryVisitor& visit,
                                       const HistoryWarning& warn) {
            return readPgHistory(url, query, visit, warn);
        });
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(bus::ServiceName), QString::fromLatin1(bus::ObjectPath),
            QStringLiteral("io.github.duskfield.tallyroll.Counters"), QStringLiteral("History"));
        call.setArguments({QStringLiteral("Счёт"), m_day.toString(Qt::ISODate), QString()});
        const QDBusMessage reply =
            QDBusConnection(QStringLiteral("client")).call(call, QDBus::BlockWithGui, 60000);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const auto records = qdbus_cast<QList<HistoryRecord>>(reply.arguments().value(0));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].columns.mid(1, 5),
                 (QStringList{QStringLiteral("u"), QStringLiteral("h"), QStringLiteral("window"),
                              QStringLiteral("edit"), QStringLiteral("renamed")}));
        QCOMPARE(records[1].columns.value(3), QStringLiteral("dbus"));
        QCOMPARE(records[1].columns.value(9), QString());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.terminate();
    QVERIFY(daemon.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestPgJournal)
#include "tst_pgjournal.moc"
