// A writer killed at any instant of its changes leaves a journal whose
// confirmed entries match the data file: the steps the file holds form one
// chain ending at its value, and a step whose entry was written but whose
// save never happened is shown unconfirmed.
#include "store/DataFile.h"
#include "store/JournalHistory.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include "helpers/TestSeed.h"
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;

class TestJournalKills : public QObject {
    Q_OBJECT
private:
    // Empty when the journal agrees with the file; else what is wrong.
    // diedInTheGap: the last writer was killed between its journal entry
    // and its save.
    static QString disagreement(const QString& data, bool diedInTheGap) {
        const Result<QVector<NumberItem>> file = readDataFile(data, vba::LocaleProfile::enUS());
        if (!file || file.value().size() != 1)
            return S("the data file does not load");
        const qint32 inFile = file.value().first().value;
        QVector<HistoryEntry> entries;
        const Status read = readHistory(
            data, {}, [&](const HistoryEntry& h) { entries << h; }, [](const QString&) {},
            vba::LocaleProfile::enUS());
        if (!read)
            return read.error().description;
        qint32 reached = 0;
        for (const HistoryEntry& h : entries) {
            if (h.unconfirmed)
                continue;
            if (h.entry.oldValue != reached || h.entry.newValue != reached + 1)
                return S("a confirmed step %1 -> %2 after %3")
                    .arg(h.entry.oldValue.value_or(-1))
                    .arg(h.entry.newValue.value_or(-1))
                    .arg(reached);
            reached = *h.entry.newValue;
        }
        if (reached != inFile)
            return S("confirmed steps reach %1, the file holds %2").arg(reached).arg(inFile);
        if (diedInTheGap && (entries.isEmpty() || !entries.last().unconfirmed ||
                             entries.last().entry.newValue != inFile + 1))
            return S("the step killed before its save is not the last, unconfirmed entry");
        return {};
    }

private Q_SLOTS:
    void killsLeaveConfirmedEntriesMatchingTheFile() {
        QTemporaryDir dir;
        const QString data = dir.filePath(S("Numbers.v2.XML"));
        QVERIFY(writeDataFile(data, {{S("X"), 0, {}}}).ok());
        QRandomGenerator random(testing::testSeed());
        int unconfirmedMade = 0;
        // Odd rounds die between the journal and the save; even rounds are
        // killed from outside at a random instant. The last round is odd.
        for (int round = 0; round < 12; ++round) {
            const bool inTheGap = round % 2 == 1;
            QStringList arguments{data, S("X"), S("100000")};
            if (inTheGap)
                arguments << QString::number(random.bounded(0, 20));
            QProcess writer;
            writer.start(QStringLiteral(JOURNAL_KILLER), arguments);
            QVERIFY(writer.waitForStarted(30000));
            if (!inTheGap) {
                // Past its start, then at any instant of its steps.
                QVERIFY(writer.waitForReadyRead(30000));
                std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(0, 40000)));
                writer.kill();
            } else {
                ++unconfirmedMade;
            }
            QVERIFY(writer.waitForFinished(60000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QString wrong = disagreement(data, inTheGap);
            QVERIFY2(wrong.isEmpty(), qPrintable(S("round %1: %2").arg(round).arg(wrong)));
        }
        // Each writer killed in the gap left one unconfirmed entry at least.
        int unconfirmed = 0;
        QVERIFY(readHistory(
                    data, {}, [&](const HistoryEntry& h) { unconfirmed += h.unconfirmed; },
                    [](const QString&) {}, vba::LocaleProfile::enUS())
                    .ok());
        QVERIFY(unconfirmed >= unconfirmedMade);
    }
};

QTEST_MAIN(TestJournalKills)
#include "tst_journalkills.moc"
