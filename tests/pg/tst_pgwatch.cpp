// The change watch against a real server: another connection's commit
// arrives as a notification; a change that sent none is found by the poll;
// a server that cannot be reached is a fault in the program's words.
#include "PgTestServer.h"

#include "pgstore/PgChangeWatch.h"
#include "pgstore/PgConnection.h"
#include "pgstore/PgCounters.h"
#include "pgstore/PgSchema.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace tally;

class TestPgWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void anotherDesksCommitArrives();
    void notifiedChangeIsNotToldAgainByThePoll();
    void pollFindsAChangeWithoutNotification();
    void unreachableServerIsAFault();

private:
    QString m_url;
};

void TestPgWatch::initTestCase() {
    m_url = pgtest::freshDatabase(QStringLiteral("w_watch"));
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(m_url);
    QVERIFY(connection && createPgSchema(*connection.value()));
    pgtest::exec(QStringLiteral("w_watch"),
                 QStringLiteral("INSERT INTO tallyroll.items (position, name, value) VALUES (0, 'n', 1)"));
}

void TestPgWatch::anotherDesksCommitArrives() {
    PgChangeWatch watch(m_url);
    // No poll within the test: only the notification can tell.
    watch.setPollInterval(std::chrono::hours(1));
    QVERIFY(watch.start());
    QVERIFY(watch.fault().isEmpty());
    QSignalSpy changed(&watch, &PgChangeWatch::changed);

    Result<std::unique_ptr<PgCounters>> desk =
        PgCounters::open(m_url, vba::LocaleProfile::current(), QStringLiteral("test"));
    QVERIFY(desk);
    const PgRow row = desk.value()->rows().value().value(0);
    QVERIFY(desk.value()->apply(ItemOperation::step(row.id, row.item, StepDirection::Up),
                                QUuid::createUuid()));
    QVERIFY(changed.wait(10000));
    QCOMPARE(changed.count(), 1);
}

void TestPgWatch::notifiedChangeIsNotToldAgainByThePoll() {
    PgChangeWatch watch(m_url);
    watch.setPollInterval(std::chrono::milliseconds(50));
    QVERIFY(watch.start());
    QSignalSpy changed(&watch, &PgChangeWatch::changed);
    Result<std::unique_ptr<PgCounters>> desk =
        PgCounters::open(m_url, vba::LocaleProfile::current(), QStringLiteral("test"));
    QVERIFY(desk);
    const PgRow row = desk.value()->rows().value().value(0);
    QVERIFY(desk.value()->apply(ItemOperation::step(row.id, row.item, StepDirection::Down),
                                QUuid::createUuid()));
    QVERIFY(changed.wait(10000));
    // Many polls later, still the one signal.
    QTest::qWait(500);
    QCOMPARE(changed.count(), 1);
}

void TestPgWatch::pollFindsAChangeWithoutNotification() {
    PgChangeWatch watch(m_url);
    watch.setPollInterval(std::chrono::milliseconds(100));
    QVERIFY(watch.start());
    QSignalSpy changed(&watch, &PgChangeWatch::changed);
    // A journal row written without a notification, as if it were lost.
    pgtest::exec(QStringLiteral("w_watch"),
                 QStringLiteral("INSERT INTO tallyroll.journal (user_name, host, source, action,"
                                " name, copy_format) VALUES ('u', 'h', 'test', 'edit', 'n', '')"));
    QVERIFY(changed.wait(10000));
    QCOMPARE(changed.count(), 1);
}

void TestPgWatch::unreachableServerIsAFault() {
    PgChangeWatch watch(QStringLiteral("host=/nonexistent/socket-folder dbname=x"));
    QSignalSpy faults(&watch, &PgChangeWatch::faultChanged);
    QVERIFY(!watch.start());
    QCOMPARE(faults.count(), 1);
    QCOMPARE(watch.fault(), serverUnreachable(QStringLiteral("/nonexistent/socket-folder")).description);
}

QTEST_GUILESS_MAIN(TestPgWatch)
#include "tst_pgwatch.moc"
