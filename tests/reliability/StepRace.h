#pragma once

// Two command-line processes and the running program raise one counter at
// once; the writers' lock is also held now and then from outside, so the
// program's steps meet Retry/Cancel boxes, answered at random, and scripts'
// calls arrive while a box is open. Every step reported done must be in the
// file exactly once: the values reported are 1..N, each once, and the file
// ends at N. Shared by the reliability test and its benchmark.

#include "commands/CommandFailures.h"
#include "fakes/FakeDesktop.h"
#include "mainwindow/WindowCounterCommands.h"
#include "mainwindow/harness/WindowHarness.h"
#include "store/JournalHistory.h"
#include "store/WriterLock.h"

#include <QProcess>
#include <QRandomGenerator>
#include <atomic>
#include <thread>
#include <vector>

namespace tally::testing {

struct StepRaceResult {
    // Values reported done, by every writer.
    std::vector<qint32> reported;
    // Copy texts the program put on the clipboard for --copy steps.
    QStringList copied;
    int failed = 0;     // steps reported failed (a Cancel, a busy lock)
    int boxes = 0;      // Retry/Cancel boxes the program showed
    int queued = 0;     // scripts' calls that arrived while a box was open
    qint32 inFile = -1; // the counter's value in the file at the end
    // Confirmed raise entries in the journal, in its order, by new value,
    // and whether each continued the one before; copy entries.
    std::vector<qint32> journalRaises;
    bool journalChained = true;
    int journalCopies = 0;
    QString fault;      // set when the race could not run
};

inline StepRaceResult runStepRace(const QString& stepWriter, int perProcess, int programSteps,
                                  quint32 seed) {
    StepRaceResult result;
    const QString name = QStringLiteral("X");
    WindowHarness h;
    h.writeFile({{name, 0, QStringLiteral("\"N\"0")}});
    h.start();
    // The program fails at once on a lock held by another: many boxes.
    h.window->store().setLockPatience(std::chrono::milliseconds(0));
    WindowCounterCommands commands(*h.window);
    ChangeRunner& runner = h.window->changeRunner();
    QRandomGenerator random(seed);

    // The other program holding the lock now and then.
    std::atomic<bool> stop{false};
    std::thread holder([&] {
        QRandomGenerator pauses(seed + 1);
        while (!stop) {
            {
                Result<std::unique_ptr<WriterLock>> held = WriterLock::acquire(
                    h.window->store().lockFilePath(), std::chrono::milliseconds(50));
                std::this_thread::sleep_for(std::chrono::microseconds(pauses.bounded(200, 1500)));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pauses.bounded(500, 3000)));
        }
    });

    QList<QProcess*> writers;
    for (int w = 0; w < 2; ++w) {
        auto* writer = new QProcess;
        writer->start(stepWriter, {h.dataFile(), name, QString::number(perProcess)});
        writers << writer;
    }

    const auto record = [&](const CommandOutcome& outcome, bool copy) {
        if (!outcome.ok()) {
            ++result.failed;
            return;
        }
        result.reported.push_back(outcome.text.mid(1).toInt()); // "N<value>"
        if (copy)
            result.copied << h.fake.clipboard.text;
    };
    const auto submitStep = [&](bool copy) {
        runner.submit([&, copy] { record(commands.step(name, StepDirection::Up, copy), copy); },
                      [&] { ++result.failed; });
    };
    int submitted = 0;
    h.fake.errorReporter.whileOpen = [&] {
        ++result.boxes;
        // A script's call arriving while the box is open waits its turn.
        if (submitted < programSteps && random.bounded(3) == 0) {
            ++submitted;
            ++result.queued;
            submitStep(random.bounded(2) == 0);
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(0, 2000)));
        h.fake.errorReporter.answers = {random.bounded(4) == 0 ? ErrorChoice::Cancel
                                                               : ErrorChoice::Retry};
    };
    while (submitted < programSteps) {
        ++submitted;
        submitStep(random.bounded(2) == 0);
        QCoreApplication::processEvents();
    }
    // The calls still waiting in the queue.
    while (!runner.idle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    for (QProcess* writer : writers) {
        // A writer that ended while the events above were processed is no
        // longer running, and waiting for it then reports false.
        const bool ended =
            writer->state() == QProcess::NotRunning || writer->waitForFinished(120000);
        if (!ended || writer->exitStatus() != QProcess::NormalExit || writer->exitCode() != 0)
            result.fault = QStringLiteral("a command-line writer did not finish");
        for (const QByteArray& line : writer->readAllStandardOutput().split('\n')) {
            if (line.startsWith("ok "))
                result.reported.push_back(line.mid(4).toInt()); // "ok N<value>"
            else if (line.startsWith("failed "))
                ++result.failed;
        }
        delete writer;
    }
    stop = true;
    holder.join();
    const QVector<NumberItem> file = h.fileItems();
    result.inFile = file.size() == 1 ? file.first().value : -1;
    qint32 reached = 0;
    const Status read = readHistory(
        h.dataFile(), {},
        [&](const HistoryEntry& entry) {
            if (entry.entry.action == JournalAction::Copy)
                ++result.journalCopies;
            if (entry.entry.action != JournalAction::Raise || entry.unconfirmed)
                return;
            result.journalChained = result.journalChained && entry.entry.oldValue == reached;
            reached = entry.entry.newValue.value_or(-1);
            result.journalRaises.push_back(reached);
        },
        [&](const QString& warning) { result.fault = warning; }, vba::LocaleProfile::enUS());
    if (!read)
        result.fault = read.error().description;
    return result;
}

// Empty when every reported step is in the file exactly once and no copy
// text was put on the clipboard twice; else what is wrong.
inline QString stepRaceFault(StepRaceResult result) {
    if (!result.fault.isEmpty())
        return result.fault;
    std::sort(result.reported.begin(), result.reported.end());
    for (size_t i = 0; i < result.reported.size(); ++i) {
        if (result.reported[i] != qint32(i + 1))
            return QStringLiteral("reported values are not 1..%1 each once (at %2: %3)")
                .arg(result.reported.size())
                .arg(i)
                .arg(result.reported[i]);
    }
    if (result.inFile != qint32(result.reported.size()))
        return QStringLiteral("%1 steps reported done, the file holds %2")
            .arg(result.reported.size())
            .arg(result.inFile);
    QStringList copies = result.copied;
    copies.removeDuplicates();
    if (copies.size() != result.copied.size())
        return QStringLiteral("a number was copied twice");
    // The journal: one confirmed raise entry per step done, each continuing
    // the one before, so their new values are distinct; one copy entry per
    // copy made.
    if (result.journalRaises != result.reported)
        return QStringLiteral("the journal's confirmed raises are not the %1 steps done in order")
            .arg(result.reported.size());
    if (!result.journalChained)
        return QStringLiteral("the journal's raises do not form one chain");
    if (result.journalCopies != result.copied.size())
        return QStringLiteral("%1 copies made, the journal records %2")
            .arg(result.copied.size())
            .arg(result.journalCopies);
    return {};
}

} // namespace tally::testing
