// The command line beside a running program: the program's store read over
// a private session bus, commands that need the program sent to it only when
// it works with the command's store, and the program started on that store.
#include "cli/ProgramStore.h"
#include "dbus/CountersClient.h"
#include "dbus/ProgramStart.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;

namespace {

// A server URL whose socket folder is not there: a command that goes to the
// server fails at once, and a password that must never show.
const char ServerShown[] = "postgresql://desk@/office?host=/nonexistent/sock";
const char ServerWithPassword[] = "host=/nonexistent/sock user=desk dbname=office password=Pa55";

struct Run {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

class TestProgramStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameStore_data();
    void sameStore();
    void commandsUseOnlyAProgramOnTheirStore_data();
    void commandsUseOnlyAProgramOnTheirStore();
    void startedProgramGetsTheStore_data();
    void startedProgramGetsTheStore();

private:
    QProcessEnvironment busEnvironment() const;
    Run runTallyroll(const QStringList& arguments) const;

    QProcess m_daemon;
    QString m_address;
};

void TestProgramStore::initTestCase() {
    m_daemon.start(S("dbus-daemon"), {S("--session"), S("--nofork"), S("--print-address=1")});
    QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon is missing (scripts/deps.sh test)");
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // The programs this test starts find the private bus as theirs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    qunsetenv("TALLYROLL_STORE");
}

void TestProgramStore::cleanupTestCase() {
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

QProcessEnvironment TestProgramStore::busEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(S("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.remove(S("TALLYROLL_STORE"));
    return environment;
}

Run TestProgramStore::runTallyroll(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(busEnvironment());
    process.start(qEnvironmentVariable("TALLYROLL_EXE"), arguments);
    if (!process.waitForFinished(60000))
        qFatal("tallyroll %s did not finish", qPrintable(arguments.join(QLatin1Char(' '))));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void TestProgramStore::sameStore_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("same");
    QTest::newRow("no URL is the file") << QString() << S("file") << true;
    QTest::newRow("file and a server") << S("file") << S("host=db dbname=office") << false;
    QTest::newRow("a server and the file") << S("host=db dbname=office") << S("file") << false;
    QTest::newRow("a URI and its key=value form, the password aside")
        << S("postgresql://desk:Pa55@db:5433/office") << S("host=db port=5433 user=desk dbname=office")
        << true;
    QTest::newRow("another database") << S("host=db dbname=office") << S("host=db dbname=other")
                                      << false;
    QTest::newRow("another host") << S("host=db1 dbname=office") << S("host=db2 dbname=office")
                                  << false;
    QTest::newRow("keywords in another order")
        << S("dbname=office host=db sslmode=require") << S("host=db sslmode=require dbname=office")
        << true;
}

void TestProgramStore::sameStore() {
    QFETCH(QString, command);
    QFETCH(QString, program);
    QTEST(tally::sameStore(command, program), "same");
}

void TestProgramStore::commandsUseOnlyAProgramOnTheirStore_data() {
    QTest::addColumn<QString>("programStore");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("call"); // what the program was asked; empty: nothing
    QTest::addColumn<QString>("message");
    const QString server = S(ServerShown);
    const QString withPassword = S(ServerWithPassword);
    const QString other = S("host=/elsewhere user=desk dbname=office");
    const QString mismatch = S("tallyroll: программа работает с хранилищем ");

    QTest::newRow("file: list") << S("file") << QStringList{S("--store"), S("file"), S("list")}
                                << 0 << S("list") << QString();
    QTest::newRow("file: copy") << S("file") << QStringList{S("--store"), S("file"), S("copy"), S("n")}
                                << 0 << S("copy n") << QString();
    QTest::newRow("server: copy") << server
                                  << QStringList{S("--store"), withPassword, S("copy"), S("n")} << 0
                                  << S("copy n") << QString();
    QTest::newRow("server: raise --copy")
        << server << QStringList{S("--store"), withPassword, S("raise"), S("--copy"), S("n")} << 0
        << S("raise n copy") << QString();
    QTest::newRow("server: show") << server << QStringList{S("--store"), withPassword, S("show")}
                                  << 0 << S("show") << QString();
    // Steps without a copy go to the server itself, program or not.
    QTest::newRow("server: raise goes to the server")
        << server << QStringList{S("--store"), withPassword, S("raise"), S("n")} << 1 << QString()
        << S("tallyroll: сервер PostgreSQL недоступен: /nonexistent/sock\n");
    QTest::newRow("program on a server, list on the file")
        << server << QStringList{S("--store"), S("file"), S("list")} << 1 << QString()
        << mismatch + server + S(", а команда - с file: завершите программу или укажите "
                                 "команде её хранилище (--store)\n");
    QTest::newRow("program on the file, copy on a server")
        << S("file") << QStringList{S("--store"), withPassword, S("copy"), S("n")} << 1 << QString()
        << mismatch + S("file, а команда - с user=desk dbname=office host=/nonexistent/sock:");
    QTest::newRow("program on another server, show")
        << server << QStringList{S("--store"), other, S("show")} << 1 << QString() << mismatch;
}

// The program (fake_tray) runs on its store; the command answers as the
// table says, and the program is asked exactly what it says.
void TestProgramStore::commandsUseOnlyAProgramOnTheirStore() {
    QFETCH(QString, programStore);
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, call);
    QFETCH(QString, message);

    QProcess program;
    QProcessEnvironment environment = busEnvironment();
    environment.insert(S("TALLYROLL_STORE"), programStore);
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("TALLYROLL_FAKE_TRAY"));
    QVERIFY(program.waitForStarted(10000));
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, S("probe"));
    QTRY_VERIFY_WITH_TIMEOUT(programOnBus(bus), 10000);
    QDBusConnection::disconnectFromBus(S("probe"));

    const Run run = runTallyroll(command);
    QCOMPARE(run.status, status);
    if (message.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        // What the program answered is what the command prints (list: a
        // row of the name "answer to list").
        const QString answer = S("answer to ") + call;
        if (call == QLatin1String("list"))
            QCOMPARE(run.out, answer + S("\t1\t№1\n"));
        else if (call != QLatin1String("show"))
            QCOMPARE(run.out, answer + QLatin1Char('\n'));
    } else {
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }
    QVERIFY(!run.err.contains(S("Pa55")));

    if (program.state() != QProcess::NotRunning) {
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }
    const QString calls = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(calls, call.isEmpty() ? QString() : call + QLatin1Char('\n'));
}

void TestProgramStore::startedProgramGetsTheStore_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("store");
    QTest::newRow("the settings' store: nothing passed") << QStringList{} << S("file");
    QTest::newRow("a server") << QStringList{S("TALLYROLL_STORE=host=/x dbname=y password=Pa55")}
                              << S("host=/x dbname=y password=Pa55");
}

// A program started for a command gets the command's store in its
// environment, and answers Store with it (fake_tray shows it unchanged).
void TestProgramStore::startedProgramGetsTheStore() {
    QFETCH(QStringList, environment);
    QFETCH(QString, store);
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, S("starter"));
    QVERIFY(!programOnBus(bus));
    QCOMPARE(startProgram(bus, qEnvironmentVariable("TALLYROLL_FAKE_TRAY"), 10000, environment),
             QString());
    CountersClient client(bus);
    const CommandOutcome shown = client.storeShown();
    QVERIFY2(shown.ok(), qPrintable(shown.message));
    QCOMPARE(shown.text, store);
    // Show ends the fake program; the name goes with it.
    QVERIFY(client.show().ok());
    QTRY_VERIFY_WITH_TIMEOUT(!programOnBus(bus), 10000);
    QDBusConnection::disconnectFromBus(S("starter"));
}

QTEST_GUILESS_MAIN(TestProgramStore)
#include "tst_programstore.moc"
