// The server stopped dead (pg_ctl stop -m immediate) while several processes
// raise one counter, then started again: a raise reported done is in the
// table and the journal, a failed one left nothing, no value is issued
// twice, and the commands work again. The test runs a server of its own, so
// the other tests' server never goes away under them.
#include "PgTestServer.h"

#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest>


class TestPgCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { pgtest::ownServer("start"); }
    void cleanupTestCase() { pgtest::ownServer("stop"); }
    void raisesSurviveAServerStoppedDead();
};

void TestPgCrash::raisesSurviveAServerStoppedDead() {
    const QString db = QStringLiteral("crash");
    const QString url = pgtest::freshDatabase(db);
    QProcess init;
    init.start(qEnvironmentVariable("TALLYROLL_EXE"),
               {QStringLiteral("--store"), url, QStringLiteral("store"), QStringLiteral("init")});
    QVERIFY(init.waitForFinished(60000) && init.exitCode() == 0);
    constexpr int Start = 500;
    pgtest::exec(db, QStringLiteral("INSERT INTO tallyroll.items (position, name, value)"
                                    " VALUES (0, 'shared', %1)").arg(Start));

    constexpr int Processes = 4;
    constexpr int RaisesEach = 300;
    std::vector<std::unique_ptr<QProcess>> raisers;
    for (int i = 0; i < Processes; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(qEnvironmentVariable("TALLYROLL_PG_RAISER"),
                       {url, QStringLiteral("shared"), QString::number(RaisesEach),
                        QStringLiteral("--keep-going")});
        raisers.push_back(std::move(process));
    }
    // Stopped in the middle: some raises done, most still to come.
    QTRY_VERIFY_WITH_TIMEOUT(
        pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt() > Start + 200,
        60000);
    QSqlDatabase::database(QStringLiteral("pgtest-") + db).close();
    pgtest::ownServer("crash");
    QThread::msleep(1500);
    pgtest::ownServer("restart");
    QVERIFY(QSqlDatabase::database(QStringLiteral("pgtest-") + db).open());

    QSet<int> issued;
    int failures = 0;
    for (const auto& process : raisers) {
        QVERIFY(process->waitForFinished(300000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        for (const QByteArray& line : process->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            if (line.startsWith("! ")) {
                ++failures;
                // One line, the program's own words, the host named.
                QVERIFY2(line.contains("PostgreSQL"), line.constData());
                continue;
            }
            const int value = line.toInt();
            QVERIFY2(!issued.contains(value), line.constData());
            issued.insert(value);
        }
    }
    qInfo("%d raises reported done, %d failed while the server was away",
          int(issued.size()), failures);
    QVERIFY(failures > 0);
    QCOMPARE(int(issued.size()) + failures, Processes * RaisesEach);

    // Every raise reported done is in the journal, and nothing else is.
    QSqlQuery journal(pgtest::adminConnection(db));
    QVERIFY(journal.exec(QStringLiteral(
        "SELECT new_value FROM tallyroll.journal WHERE action = 'raise' AND new_value = old_value + 1")));
    QSet<int> journalled;
    while (journal.next())
        journalled.insert(journal.value(0).toInt());
    QCOMPARE(journalled, issued);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.journal")).toInt(),
             int(issued.size()));
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt(),
             Start + int(issued.size()));

    // A new command after the restart just works.
    QProcess after;
    after.start(qEnvironmentVariable("TALLYROLL_EXE"),
                {QStringLiteral("--store"), url, QStringLiteral("raise"), QStringLiteral("shared")});
    QVERIFY(after.waitForFinished(60000));
    QCOMPARE(after.exitCode(), 0);
    QCOMPARE(after.readAllStandardOutput().trimmed().toInt(), Start + int(issued.size()) + 1);
}

QTEST_GUILESS_MAIN(TestPgCrash)
#include "tst_pgcrash.moc"
