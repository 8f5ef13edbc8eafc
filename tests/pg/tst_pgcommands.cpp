// The command line on the PostgreSQL store, run as a user runs it: the
// tallyroll program in a process of its own against the test server.
#include "PgTestServer.h"

#include "store/DataFile.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tally;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run runTallyroll(const QStringList& arguments, const QProcessEnvironment& environment =
                                                   QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TALLYROLL_EXE"), arguments);
    if (!process.waitForFinished(60000))
        qFatal("tallyroll %s did not finish", qPrintable(arguments.join(QLatin1Char(' '))));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList on(const QString& url, const QStringList& command) {
    return QStringList{QStringLiteral("--store"), url} + command;
}

// A failure is one line on standard error and nothing on standard output.
void verifyOneLineFailure(const Run& run, const QString& wanted) {
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(QStringLiteral("tallyroll: ")), qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(run.err.contains(wanted), qPrintable(run.err));
}

QString writeDataFileFor(const QTemporaryDir& dir, const QVector<NumberItem>& items) {
    const QString path = dir.filePath(QStringLiteral("import.xml"));
    if (!writeDataFile(path, items))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Steps from the command line, some of them refused, for the history rows.
QList<QStringList> stepsBeforeHistory() {
    return {{QStringLiteral("raise"), QStringLiteral("Счёт")},
            {QStringLiteral("raise"), QStringLiteral("Счёт")},
            {QStringLiteral("lower"), QStringLiteral("Счёт")},
            {QStringLiteral("raise"), QStringLiteral("top")},
            {QStringLiteral("lower"), QStringLiteral("zero")},
            {QStringLiteral("raise"), QStringLiteral("twice")},
            {QStringLiteral("lower"), QStringLiteral("--"), QStringLiteral("-x")},
            {QStringLiteral("raise"), QStringLiteral("zero")}};
}

// The history's lines with the first and third columns (the time and the
// host name, which differ between two runs) emptied; tab or comma
// separated alike, as neither column holds either.
QString withoutTimeAndHost(const QString& history) {
    static const QRegularExpression firstThree(
        QStringLiteral("^[^\t,\n]*([\t,])([^\t,\n]*)\\1[^\t,\n]*\\1"),
        QRegularExpression::MultilineOption);
    QString text = history;
    return text.replace(firstThree, QStringLiteral("\\1\\2\\1\\1"));
}

} // namespace

class TestPgCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storeChoiceOrder();
    void initImportCommandsExport();
    void sameAnswersOnBothStores_data();
    void sameAnswersOnBothStores();
    void faultsAreOneLineWithoutPassword_data();
    void faultsAreOneLineWithoutPassword();
    void concurrentRaisesNeverIssueAValueTwice();
};

void TestPgCommands::storeChoiceOrder() {
    // The settings file lies in the test's own home (XDG_CONFIG_HOME).
    const QString settingsPath = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                     .filePath(QStringLiteral("Duskfield/Tallyroll.conf"));
    QFile::remove(settingsPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TALLYROLL_STORE"));

    Run run = runTallyroll({QStringLiteral("store")}, environment);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("file\n"));

    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Store/url"),
                          QStringLiteral("postgresql://desk:Settings-Pa55@from-settings/db"));
    }
    run = runTallyroll({QStringLiteral("store")}, environment);
    QCOMPARE(run.out, QStringLiteral("postgresql://desk@from-settings/db\n"));

    environment.insert(QStringLiteral("TALLYROLL_STORE"),
                       QStringLiteral("host=from-environment password='Env Pa55'"));
    run = runTallyroll({QStringLiteral("store")}, environment);
    QCOMPARE(run.out, QStringLiteral("host=from-environment\n"));

    run = runTallyroll(on(QStringLiteral("postgres://from-option?password=Option-Pa55"),
                          {QStringLiteral("store")}),
                       environment);
    QCOMPARE(run.out, QStringLiteral("postgres://from-option\n"));
    run = runTallyroll(on(QStringLiteral("file"), {QStringLiteral("store")}), environment);
    QCOMPARE(run.out, QStringLiteral("file\n"));
    QCOMPARE(run.status, 0);
    QFile::remove(settingsPath);

    // --store needs its URL.
    QCOMPARE(runTallyroll({QStringLiteral("--store")}, environment).status, 2);
}

void TestPgCommands::initImportCommandsExport() {
    const QString db = QStringLiteral("c_commands");
    const QString url = pgtest::freshDatabase(db);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QVector<NumberItem> items = {{QStringLiteral("Счёт"), 9, QStringLiteral("\"INV-\"000")},
                                       {QStringLiteral("Акт"), 0, {}}};
    const QString file = writeDataFileFor(dir, items);

    // Without the schema every command asks for init and writes nothing.
    verifyOneLineFailure(runTallyroll(on(url, {QStringLiteral("list")})),
                         QStringLiteral("выполните tallyroll store init"));
    verifyOneLineFailure(runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("import"), file})),
                         QStringLiteral("выполните tallyroll store init"));

    for (int i = 0; i < 2; ++i) {
        const Run init = runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("init")}));
        QCOMPARE(init.status, 0);
        QVERIFY(init.out.startsWith(QStringLiteral("схема tallyroll готова")));
    }
    QCOMPARE(runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("import"), file})).status, 0);
    verifyOneLineFailure(runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("import"), file})),
                         QStringLiteral("--replace"));

    Run run = runTallyroll(on(url, {QStringLiteral("raise"), QStringLiteral("Счёт")}));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("INV-010\n"));
    run = runTallyroll(on(url, {QStringLiteral("get"), QStringLiteral("Счёт")}));
    QCOMPARE(run.out, QStringLiteral("INV-010\n"));
    run = runTallyroll(on(url, {QStringLiteral("list")}));
    QCOMPARE(run.out, QStringLiteral("Акт\t0\t0\nСчёт\t10\tINV-010\n"));
    verifyOneLineFailure(runTallyroll(on(url, {QStringLiteral("lower"), QStringLiteral("Акт")})),
                         QStringLiteral("Акт"));
    verifyOneLineFailure(runTallyroll(on(url, {QStringLiteral("get"), QStringLiteral("нет")})),
                         QStringLiteral("нет"));
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT string_agg(action, ',' ORDER BY id)"
                                               " FROM tallyroll.journal")).toString(),
             QStringLiteral("import,import,raise"));

    // Export to standard output and to a file: both load in the file store.
    const QVector<NumberItem> expected = {{QStringLiteral("Счёт"), 10, QStringLiteral("\"INV-\"000")},
                                          {QStringLiteral("Акт"), 0, {}}};
    run = runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("export")}));
    QCOMPARE(run.status, 0);
    const Result<QVector<NumberItem>> printed =
        parseDataDocument(run.out.toUtf8(), vba::LocaleProfile::current());
    QVERIFY(printed);
    QCOMPARE(printed.value(), expected);
    const QString exported = dir.filePath(QStringLiteral("export.xml"));
    QCOMPARE(runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("export"), exported})).status, 0);
    const Result<QVector<NumberItem>> read = readDataFile(exported, vba::LocaleProfile::current());
    QVERIFY(read);
    QCOMPARE(read.value(), expected);

    // The file store is untouched by all of it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLYROLL_STORE"), url);
    QCOMPARE(runTallyroll({QStringLiteral("get"), QStringLiteral("Счёт")}, environment).out,
             QStringLiteral("INV-010\n"));
    run = runTallyroll(on(QStringLiteral("file"), {QStringLiteral("list")}), environment);
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.isEmpty());
}

void TestPgCommands::sameAnswersOnBothStores_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("historyLines"); // the history's lines on the data file
    const auto row = [](const char* tag, QStringList command, int historyLines = 0) {
        QTest::newRow(tag) << command << historyLines;
    };
    row("list", {QStringLiteral("list")});
    row("get", {QStringLiteral("get"), QStringLiteral("Счёт")});
    row("get missing", {QStringLiteral("get"), QStringLiteral("счёт")});
    row("get shared name", {QStringLiteral("get"), QStringLiteral("twice")});
    row("raise", {QStringLiteral("raise"), QStringLiteral("Счёт")});
    row("lower", {QStringLiteral("lower"), QStringLiteral("Счёт")});
    row("raise missing", {QStringLiteral("raise"), QStringLiteral("нет")});
    row("raise shared name", {QStringLiteral("raise"), QStringLiteral("twice")});
    row("raise at the top", {QStringLiteral("raise"), QStringLiteral("top")});
    row("lower at zero", {QStringLiteral("lower"), QStringLiteral("zero")});
    row("raise a dash name", {QStringLiteral("raise"), QStringLiteral("--"), QStringLiteral("-x")});
    // The history rows run the same steps on both stores first.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    row("history", {QStringLiteral("history")}, 5);
    row("history --csv", {QStringLiteral("history"), QStringLiteral("--csv")}, 6);
    row("history of a name", {QStringLiteral("history"), QStringLiteral("Счёт")}, 3);
    row("history of a dash name", {QStringLiteral("history"), QStringLiteral("--"), QStringLiteral("-x")}, 1);
    row("history of a missing name", {QStringLiteral("history"), QStringLiteral("счёт")});
    row("history of today", {QStringLiteral("history"), QStringLiteral("--since"), today,
                             QStringLiteral("--until"), today, QStringLiteral("--csv")}, 6);
    row("history before today", {QStringLiteral("history"), QStringLiteral("--until"),
                                 QDate::currentDate().addDays(-1).toString(Qt::ISODate)});
    row("history, a bad date", {QStringLiteral("history"), QStringLiteral("--since"),
                                QStringLiteral("15.12.2026")});
}

// The same items in a data file and on the server: every command answers
// alike, status, output and message, and leaves the same list behind.
void TestPgCommands::sameAnswersOnBothStores() {
    QFETCH(QStringList, command);
    const QVector<NumberItem> items = {{QStringLiteral("Счёт"), 9, QStringLiteral("\"INV-\"000")},
                                       {QStringLiteral("top"), 2147483647, {}},
                                       {QStringLiteral("zero"), 0, QStringLiteral("0.0")},
                                       {QStringLiteral("twice"), 1, {}},
                                       {QStringLiteral("twice"), 2, {}},
                                       {QStringLiteral("-x"), 4, {}}};
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("data/Duskfield/Tallyroll"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeDataFile(folder + QLatin1Char('/') + QString::fromLatin1(DataFileName), items));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    environment.remove(QStringLiteral("TALLYROLL_STORE"));

    static const QString url = [] {
        const QString fresh = pgtest::freshDatabase(QStringLiteral("c_alike"));
        if (runTallyroll(on(fresh, {QStringLiteral("store"), QStringLiteral("init")})).status != 0)
            qFatal("store init failed");
        return fresh;
    }();
    const QString file = writeDataFileFor(home, items);
    QCOMPARE(runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("import"),
                                   QStringLiteral("--replace"), file}),
                          environment)
                 .status,
             0);

    // Each store's journal starts empty: the import's rows go.
    pgtest::exec(QStringLiteral("c_alike"), QStringLiteral("DELETE FROM tallyroll.journal"));
    const bool history = command.first() == QLatin1String("history");
    if (history) {
        for (const QStringList& step : stepsBeforeHistory()) {
            const Run onFile = runTallyroll(step, environment);
            QCOMPARE(runTallyroll(on(url, step), environment).status, onFile.status);
        }
    }

    const Run onFile = runTallyroll(command, environment);
    const Run onServer = runTallyroll(on(url, command), environment);
    QCOMPARE(onServer.status, onFile.status);
    if (history) {
        QFETCH(int, historyLines);
        QCOMPARE(int(onFile.out.count(QLatin1Char('\n'))), historyLines);
        QCOMPARE(withoutTimeAndHost(onServer.out), withoutTimeAndHost(onFile.out));
    } else {
        QCOMPARE(onServer.out, onFile.out);
    }
    QCOMPARE(onServer.err, onFile.err);
    const QStringList list{QStringLiteral("list")};
    QCOMPARE(runTallyroll(on(url, list), environment).out, runTallyroll(list, environment).out);
}

void TestPgCommands::faultsAreOneLineWithoutPassword_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("wanted");
    const QString dir = pgtest::socketDir();
    const QString wrongPassword = QStringLiteral("host=") + dir +
                                  QStringLiteral(" user=guarded dbname=tallyroll password=Wrong-Pa55");
    QTest::newRow("wrong password, raise")
        << on(wrongPassword, {QStringLiteral("raise"), QStringLiteral("x")})
        << QStringLiteral("не впустил пользователя \"guarded\"");
    QTest::newRow("wrong password, store init")
        << on(wrongPassword, {QStringLiteral("store"), QStringLiteral("init")})
        << QStringLiteral("не впустил пользователя \"guarded\"");
    QTest::newRow("wrong password, history")
        << on(wrongPassword, {QStringLiteral("history"), QStringLiteral("--csv")})
        << QStringLiteral("журнал не прочитан: сервер PostgreSQL");
    QTest::newRow("wrong password in a uri, list")
        << on(QStringLiteral("postgresql://guarded:Wrong-Pa55@/tallyroll?host=") + dir, {QStringLiteral("list")})
        << QStringLiteral("не впустил пользователя \"guarded\"");
    QTest::newRow("unreachable")
        << on(QStringLiteral("host=/nonexistent/sock password=Wrong-Pa55"), {QStringLiteral("list")})
        << QStringLiteral("сервер PostgreSQL недоступен: /nonexistent/sock");
    QTest::newRow("missing database")
        << on(QStringLiteral("host=") + dir + QStringLiteral(" user=tallyroll dbname=nope password=Wrong-Pa55"),
              {QStringLiteral("get"), QStringLiteral("x")})
        << QStringLiteral("нет базы данных \"nope\"");
    QTest::newRow("bad url")
        << on(QStringLiteral("host=x passwrd=Wrong-Pa55"), {QStringLiteral("list")})
        << QStringLiteral("адрес хранилища не разобран");
    QTest::newRow("bad url, store")
        << on(QStringLiteral("postgresql://u:Wrong-Pa55@h/db?nosuch=1"), {QStringLiteral("store")})
        << QStringLiteral("адрес хранилища не разобран");
    // The clipboard and the window are the session's program's: without a
    // session bus these fail as on the data file, and never go elsewhere.
    const QString server = pgtest::urlFor(QStringLiteral("tallyroll")) +
                           QStringLiteral(" password=Wrong-Pa55");
    QTest::newRow("copy on the server, no session bus")
        << on(server, {QStringLiteral("copy"), QStringLiteral("x")})
        << QStringLiteral("нет соединения с сеансовой шиной D-Bus");
    QTest::newRow("raise --copy on the server, no session bus")
        << on(server, {QStringLiteral("raise"), QStringLiteral("--copy"), QStringLiteral("x")})
        << QStringLiteral("нет соединения с сеансовой шиной D-Bus");
    QTest::newRow("show on the server, no session bus")
        << on(server, {QStringLiteral("show")})
        << QStringLiteral("нет соединения с сеансовой шиной D-Bus");
    QTest::newRow("store init on the file")
        << on(QStringLiteral("file"), {QStringLiteral("store"), QStringLiteral("init")})
        << QStringLiteral("хранилище - файл данных");
}

void TestPgCommands::faultsAreOneLineWithoutPassword() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, wanted);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent/pgpass"));
    const Run run = runTallyroll(arguments, environment);
    verifyOneLineFailure(run, wanted);
    QVERIFY(!run.err.contains(QStringLiteral("Pa55")));
    // Never the driver's English.
    QVERIFY2(!run.err.contains(QStringLiteral("FATAL")) && !run.err.contains(QStringLiteral("failed")),
             qPrintable(run.err));
}

void TestPgCommands::concurrentRaisesNeverIssueAValueTwice() {
    const QString db = QStringLiteral("c_concurrent");
    const QString url = pgtest::freshDatabase(db);
    QCOMPARE(runTallyroll(on(url, {QStringLiteral("store"), QStringLiteral("init")})).status, 0);
    constexpr int Start = 1000;
    pgtest::exec(db, QStringLiteral("INSERT INTO tallyroll.items (position, name, value)"
                                    " VALUES (0, 'shared', %1), (1, 'other', 5)").arg(Start));

    constexpr int Processes = 8;
    constexpr int RaisesEach = 250;
    std::vector<std::unique_ptr<QProcess>> raisers;
    for (int i = 0; i < Processes; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(qEnvironmentVariable("TALLYROLL_PG_RAISER"),
                       {url, QStringLiteral("shared"), QString::number(RaisesEach)});
        raisers.push_back(std::move(process));
    }
    QSet<int> issued;
    int reported = 0;
    for (const auto& process : raisers) {
        QVERIFY(process->waitForFinished(300000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            if (line.isEmpty())
                continue;
            issued.insert(line.toInt());
            ++reported;
        }
    }
    const int total = Processes * RaisesEach;
    QCOMPARE(reported, total);
    QCOMPARE(int(issued.size()), total);
    QCOMPARE(*std::min_element(issued.begin(), issued.end()), Start + 1);
    QCOMPARE(*std::max_element(issued.begin(), issued.end()), Start + total);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items WHERE name = 'shared'")).toInt(),
             Start + total);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items WHERE name = 'other'")).toInt(), 5);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(DISTINCT new_value) FROM tallyroll.journal"
                                               " WHERE name = 'shared' AND action = 'raise'"
                                               " AND new_value = old_value + 1")).toInt(),
             total);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.journal")).toInt(), total);
}

QTEST_GUILESS_MAIN(TestPgCommands)
#include "tst_pgcommands.moc"
