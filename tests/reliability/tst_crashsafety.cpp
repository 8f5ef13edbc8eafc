// A process that saves in a loop is killed at random moments: after every
// kill the data file loads and holds exactly the collection before or after
// the save that was in progress.

#include "Generations.h"
#include "store/DataFile.h"
#include "helpers/TestSeed.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <optional>
#include <signal.h>

using namespace tally;

class TestCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSaverLeavesOneWholeVersion();
};

void TestCrashSafety::killedSaverLeavesOneWholeVersion() {
    constexpr int Rounds = 200;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(DataFileName));
    const vba::LocaleProfile locale = vba::LocaleProfile::enUS();

    QRandomGenerator random(testing::testSeed());

    std::optional<qint64> onDisk; // the generation the file held after the last round
    qint64 next = 0;              // the first generation of the next round
    int heldInProgress = 0;       // rounds that ended with the in-progress save in place
    int heldCompleted = 0;        // rounds that ended with the last reported save in place

    for (int round = 0; round < Rounds; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(CRASH_SAVER), {path, QString::number(next)});
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        // Once the loop runs, a kill at a random moment lands in some phase
        // of a save: building, writing, syncing or renaming.
        QVERIFY2(saver.waitForReadyRead(30000),
                 qPrintable(QString::fromLocal8Bit(saver.readAllStandardError())));
        QThread::usleep(random.bounded(0u, 20000u));
        QVERIFY(::kill(static_cast<pid_t>(saver.processId()), SIGKILL) == 0);
        QVERIFY(saver.waitForFinished());
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit,
                 qPrintable(QString::fromLocal8Bit(saver.readAllStandardError())));

        std::optional<qint64> lastDone;
        const QList<QByteArray> lines = saver.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.isEmpty())
                lastDone = line.toLongLong();
        }
        // Before the save in progress, and the save in progress itself.
        const std::optional<qint64> before = lastDone ? lastDone : onDisk;
        const qint64 inProgress = lastDone ? *lastDone + 1 : next;

        const QString where = QStringLiteral("round %1, before %2, in progress %3")
                                  .arg(round)
                                  .arg(before ? QString::number(*before) : QStringLiteral("none"))
                                  .arg(inProgress);
        if (!QFileInfo::exists(path)) {
            QVERIFY2(!before, qPrintable(where + QStringLiteral(": the file is gone")));
            next = inProgress + 1;
            continue;
        }
        const Result<QVector<NumberItem>> loaded = readDataFile(path, locale);
        QVERIFY2(loaded.ok(), qPrintable(where + QStringLiteral(": the file does not load: ") +
                                         (loaded ? QString() : loaded.error().description)));
        if (loaded.value() == testing::generation(inProgress)) {
            onDisk = inProgress;
            ++heldInProgress;
        } else {
            QVERIFY2(before && loaded.value() == testing::generation(*before),
                     qPrintable(where + QStringLiteral(": the file holds %1 items of neither")
                                            .arg(loaded.value().size())));
            onDisk = before;
            ++heldCompleted;
        }
        next = inProgress + 1;
    }
    qInfo("%d rounds: %d ended with the save in progress on disk, %d with the one before; "
          "%lld generations written in all",
          Rounds, heldInProgress, heldCompleted, static_cast<long long>(next));

    // A kill between the temporary file getting its name and the rename can
    // leave that temporary beside the data file; it is noted, not a failure.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeOne(QString::fromLatin1(DataFileName));
    qInfo("files left beside the data file: %lld %s", static_cast<long long>(left.size()),
          qPrintable(left.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
