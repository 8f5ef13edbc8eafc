// Faults of the file system under a save: a full disk and a read-only
// one, on a real small tmpfs. The error reporter is shown with Retry and
// Cancel; the previous file stays whole while it is open and after Cancel;
// Retry succeeds once the fault is gone; Cancel keeps the rows in memory.

#include "TmpfsMount.h"
#include "fakes/FakeErrorReporter.h"
#include "mainwindow/SaveRetryPrompt.h"
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "helpers/CiSkip.h"
#include "helpers/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace tally;
using tally::testing::readBytes;

Q_DECLARE_METATYPE(tally::ErrorChoice)

namespace {

const QString SaveFailed = QStringLiteral("\n\nНе удалось сохранить файл данных.");

// Fills the file system with one file until it refuses another page.
bool fill(const QString& path) {
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size() && filler.flush()) {
    }
    return true;
}

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void faultWhileSaving_data();
    void faultWhileSaving();
    void fileSizeLimitFailsTheCommand();
};

void TestSaveFaults::faultWhileSaving_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<ErrorChoice>("answer");
    QTest::newRow("full disk, retry after space is freed")
        << QStringLiteral("full") << ErrorChoice::Retry;
    QTest::newRow("full disk, cancel") << QStringLiteral("full") << ErrorChoice::Cancel;
    QTest::newRow("read-only disk, retry after it turns writable")
        << QStringLiteral("read-only") << ErrorChoice::Retry;
    QTest::newRow("read-only disk, cancel") << QStringLiteral("read-only") << ErrorChoice::Cancel;
}

void TestSaveFaults::faultWhileSaving() {
    QFETCH(QString, fault);
    QFETCH(ErrorChoice, answer);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mountPoint = dir.filePath(QStringLiteral("data"));
    testing::TmpfsMount disk(mountPoint, QStringLiteral("64k"));
    if (!disk.mounted())
        TALLY_SKIP_UNLESS_CI(
            QStringLiteral("no tmpfs of our own, so no real full or read-only disk: ") +
            disk.error);

    const QString path = mountPoint + QStringLiteral("/Numbers.v2.XML");
    const QString fillerPath = mountPoint + QStringLiteral("/filler");
    ItemCollection items;
    DataStore store(items, path, vba::LocaleProfile::enUS());
    fakes::FakeErrorReporter reporter;

    items.add(NumberItem{QStringLiteral("Счёт"), 41, QStringLiteral("\"INV-\"000000")});
    items.add(NumberItem{QStringLiteral("Акт"), 7, {}});
    QVERIFY(saveWithRetryPrompt(store, reporter));
    QVERIFY(reporter.calls.isEmpty());
    const QByteArray previous = readBytes(path);
    QVERIFY(!previous.isEmpty());
    const DataStore::FileTime savedTime = store.lastFileTime();

    // A change that needs more room than the disk has left.
    for (int i = 0; i < 300; ++i)
        items.add(NumberItem{QStringLiteral("Строка %1").arg(i), i, QStringLiteral("0000")});
    const QVector<NumberItem> unsaved = items.items();

    if (fault == QLatin1String("full"))
        QVERIFY(fill(fillerPath));
    else
        QVERIFY2(disk.setReadOnly(true), "remount read-only failed");

    bool wholeWhileOpen = false;
    reporter.answers = {answer};
    reporter.whileOpen = [&] {
        wholeWhileOpen = readBytes(path) == previous;
        if (answer != ErrorChoice::Retry)
            return;
        if (fault == QLatin1String("full"))
            QFile::remove(fillerPath);
        else
            disk.setReadOnly(false);
    };

    const bool saved = saveWithRetryPrompt(store, reporter);

    QCOMPARE(reporter.calls.size(), 1);
    const fakes::FakeErrorReporter::Call& call = reporter.calls.first();
    QCOMPARE(call.buttons, ErrorButtons::RetryCancel);
    QCOMPARE(call.message, path + SaveFailed);
    QVERIFY(call.error.number != 0);
    QVERIFY(!call.error.description.isEmpty());
    QVERIFY2(wholeWhileOpen, "the previous file changed while the reporter was open");

    QCOMPARE(items.items(), unsaved);
    if (answer == ErrorChoice::Retry) {
        QVERIFY(saved);
        const Result<QVector<NumberItem>> onDisk = readDataFile(path, vba::LocaleProfile::enUS());
        QVERIFY(onDisk.ok());
        QCOMPARE(onDisk.value(), unsaved);
        QVERIFY(store.lastFileTime() != savedTime);
        QCOMPARE(store.reloadIfChanged(), DataStore::Poll::Unchanged);
    } else {
        QVERIFY(!saved);
        QCOMPARE(readBytes(path), previous);
        QCOMPARE(store.lastFileTime(), savedTime);
        // Nothing half written lies beside it either.
        QStringList entries = QDir(mountPoint).entryList(QDir::Files | QDir::Hidden);
        entries.removeOne(QStringLiteral("filler"));
        QCOMPARE(entries, (QStringList{QStringLiteral("Numbers.v2.XML"),
                                       QStringLiteral("Numbers.v2.XML.lock")}));
        if (fault == QLatin1String("read-only"))
            QVERIFY(disk.setReadOnly(false));
    }
}

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"

// Under `ulimit -f 0` a command that saves fails with its message and status
// 1, as for any failed save: it is not ended by the signal the limit raises.
void TestSaveFaults::fileSizeLimitFailsTheCommand() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("data/Duskfield/Tallyroll"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(DataFileName);
    QVERIFY(writeDataFile(path, {{QStringLiteral("X"), 4, {}}}).ok());
    const QByteArray before = readBytes(path);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // No session bus: the command works on the file itself.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    QProcess command;
    command.setProcessEnvironment(env);
    command.setChildProcessModifier([] {
        // The signal as a shell leaves it, whatever this test process set.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    command.start(QStringLiteral(TALLYROLL_EXE), {QStringLiteral("raise"), QStringLiteral("X")});
    QVERIFY(command.waitForFinished(60000));
    QCOMPARE(command.exitStatus(), QProcess::NormalExit);
    QCOMPARE(command.exitCode(), 1);
    QVERIFY(!command.readAllStandardError().trimmed().isEmpty());
    QCOMPARE(readBytes(path), before);
}
