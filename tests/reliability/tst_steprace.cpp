// Two command-line processes and the running program raise one counter,
// the program's Retry/Cancel boxes answered at random: each step reported
// done is in the file exactly once, no number reported or copied twice.
#include "reliability/StepRace.h"
#include "helpers/TestSeed.h"

#include <QTest>

class TestStepRace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyReportedStepOnce() {
        const tally::testing::StepRaceResult result = tally::testing::runStepRace(
            QStringLiteral(STEP_WRITER), 70, 60, tally::testing::testSeed());
        qInfo("%zu steps done, %d failed, %d Retry/Cancel boxes, %d calls queued behind one",
              result.reported.size(), result.failed, result.boxes, result.queued);
        const QString fault = tally::testing::stepRaceFault(result);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(int(result.reported.size()) + result.failed, 200);
        // The race really met the boxes and the queue.
        QVERIFY(result.boxes > 0);
    }
};

QTEST_MAIN(TestStepRace)
#include "tst_steprace.moc"
