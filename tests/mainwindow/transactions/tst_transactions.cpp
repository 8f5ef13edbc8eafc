// Every change a transaction, in the running program: a script's command
// over the bus meets the window's Retry/Cancel box, the writers' lock held
// by another program, and the user. The bus is played by the change runner
// itself (what the service hands it), so each interleaving is driven step by
// step, without sleeps.
#include "commands/CommandFailures.h"
#include "mainwindow/WindowCounterCommands.h"
#include "mainwindow/harness/WindowHarness.h"
#include "store/WriterLock.h"

#include <QTest>
#include <optional>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;
using namespace tally::testing;
using namespace std::chrono_literals;

namespace {

const QString X = S("X");
const QString Y = S("Y");

// A script's command as the bus service hands it to the program: run now
// when nothing else runs, else queued until the running change is over.
struct Script {
    explicit Script(WindowHarness& harness) : h(harness), commands(*harness.window) {}
    WindowHarness& h;
    WindowCounterCommands commands;

    std::optional<CommandOutcome>* raise(const QString& name) {
        auto* outcome = new std::optional<CommandOutcome>;
        outcomes.emplace_back(outcome);
        h.window->changeRunner().submit(
            [this, name, outcome] { *outcome = commands.step(name, StepDirection::Up, false); },
            [outcome] { *outcome = programBusy(); });
        return outcome;
    }
    std::vector<std::unique_ptr<std::optional<CommandOutcome>>> outcomes;
};

qint32 valueIn(const QVector<NumberItem>& items, const QString& name) {
    for (const NumberItem& item : items) {
        if (item.name == name)
            return item.value;
    }
    return -1;
}

void start(WindowHarness& h) {
    h.writeFile({{X, 0, QString()}, {Y, 5, QString()}});
    h.start();
    // A lock held by another program fails at once here: the wait itself
    // is the store's business, and a test waits for nothing.
    h.window->store().setLockPatience(0ms);
}

// Shown, with the keys going to it and X selected.
void startShown(WindowHarness& h) {
    start(h);
    h.show();
    h.open();
    h.select(X);
}

std::unique_ptr<WriterLock> holdLock(WindowHarness& h) {
    Result<std::unique_ptr<WriterLock>> held =
        WriterLock::acquire(h.window->store().lockFilePath(), 0ms);
    return held ? std::move(held.value()) : nullptr;
}

} // namespace

class TestTransactions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSecondCallWaitsForTheRetryBox();
    void aCancelledScriptStepLeavesNothing();
    void theUsersCancelledStepStaysShown();
    void theUsersCommandsWaitTheirTurn();
    void readsCatchUpWhateverDialogIsOpen();
    void anUnreadableFileIsTheAnswer();
    void skippedRowsAreToldOnce();
};

// The lock is held by another program; the script's raise of X fails and
// its Retry/Cancel box opens. Meanwhile the lock comes free, a second raise
// of X arrives and the user selects Y. The second raise waits; Retry saves
// the first: each raise reports its own number, once, and the first reports
// X, not the row selected in the end.
void TestTransactions::aSecondCallWaitsForTheRetryBox() {
    WindowHarness h;
    start(h);
    Script script{h};
    std::unique_ptr<WriterLock> held = holdLock(h);
    QVERIFY(held);
    std::optional<CommandOutcome>* second = nullptr;
    h.fake.errorReporter.answers = {ErrorChoice::Retry};
    h.fake.errorReporter.whileOpen = [&] {
        if (second)
            return;
        held.reset();
        second = script.raise(X);
        // The box's event loop turns: the waiting raise does not run in it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!second->has_value());
        QCOMPARE(valueIn(h.fileItems(), X), 0);
        h.select(Y);
    };
    std::optional<CommandOutcome>* first = script.raise(X);
    QVERIFY(first->has_value());
    QVERIFY2((*first)->ok(), qPrintable((*first)->message));
    QCOMPARE((*first)->text, S("1"));
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    QCOMPARE(h.fake.errorReporter.calls.at(0).error.number, err::DataFileBusy);

    QTRY_VERIFY(second && second->has_value());
    QVERIFY2((*second)->ok(), qPrintable((*second)->message));
    QCOMPARE((*second)->text, S("2"));
    QCOMPARE(valueIn(h.fileItems(), X), 2);
    QCOMPARE(valueIn(h.items().items(), X), 2);
    QCOMPARE(valueIn(h.fileItems(), Y), 5);
}

// The script is told its step failed (the lock's own failure, not "no such
// item"): nothing of it remains, in the file, the rows, a read or the next
// change, so a script that tries again counts the step once.
void TestTransactions::aCancelledScriptStepLeavesNothing() {
    WindowHarness h;
    start(h);
    Script script{h};
    std::unique_ptr<WriterLock> held = holdLock(h);
    QVERIFY(held);
    h.fake.errorReporter.answers = {ErrorChoice::Cancel};
    std::optional<CommandOutcome>* failed = script.raise(X);
    QVERIFY(failed->has_value());
    QCOMPARE((*failed)->failure, CommandFailure::DataFileBusy);
    QCOMPARE((*failed)->message, S("файл данных ") + h.dataFile() + S(" занят другой программой"));
    held.reset();

    QCOMPARE(valueIn(h.items().items(), X), 0);
    QCOMPARE(script.commands.get(X).text, S("0"));
    std::optional<CommandOutcome>* other = script.raise(Y);
    QVERIFY(other->has_value() && (*other)->ok());
    QCOMPARE(valueIn(h.fileItems(), X), 0);
    QCOMPARE(valueIn(h.fileItems(), Y), 6);

    std::optional<CommandOutcome>* again = script.raise(X);
    QCOMPARE((*again)->text, S("1"));
    QCOMPARE(valueIn(h.fileItems(), X), 1);
}

// The user's own "+" whose save fails and is cancelled stays shown, unsaved,
// as the program always kept it; Retry instead saves it once.
void TestTransactions::theUsersCancelledStepStaysShown() {
    WindowHarness h;
    startShown(h);
    std::unique_ptr<WriterLock> held = holdLock(h);
    h.fake.errorReporter.answers = {ErrorChoice::Cancel};
    h.key(Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    QCOMPARE(valueIn(h.items().items(), X), 1);
    QCOMPARE(valueIn(h.fileItems(), X), 0);

    h.fake.errorReporter.answers = {ErrorChoice::Retry};
    h.fake.errorReporter.whileOpen = [&] { held.reset(); };
    h.select(Y);
    h.key(Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(h.fake.errorReporter.calls.size(), 2);
    // The next change saved the rows as shown, its own step once.
    QCOMPARE(valueIn(h.fileItems(), Y), 6);
    QCOMPARE(h.items().items(), h.fileItems());
}

// While a script's change holds its turn (its box open), the user's keys
// start nothing; the change watch stands still too.
void TestTransactions::theUsersCommandsWaitTheirTurn() {
    WindowHarness h;
    startShown(h);
    const QByteArray before = h.fileBytes();
    {
        const ChangeRunner::Turn scriptRunning(h.window->changeRunner());
        h.key(Qt::Key_Plus, Qt::ShiftModifier);
        h.key(Qt::Key_Delete);
        h.key(Qt::Key_Insert);
        QCOMPARE(h.fileBytes(), before);
        QCOMPARE(h.editor.calls.size(), 0);
        QVERIFY(h.fake.messageBox.calls.isEmpty());
    }
    h.key(Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(valueIn(h.fileItems(), X), 1);
}

// get and list through the program answer from the file as it is, even
// while the editor is open (when the change watch stands still).
void TestTransactions::readsCatchUpWhateverDialogIsOpen() {
    WindowHarness h;
    startShown(h);
    WindowCounterCommands commands(*h.window);
    std::optional<CommandOutcome> got, listed;
    h.editor.answer = [&](const NumberItem&) -> std::optional<NumberItem> {
        h.writeFile({{X, 2, QString()}, {Y, 5, QString()}});
        got = commands.get(X);
        listed = commands.list();
        return accepted(X, 7, QString());
    };
    h.key(Qt::Key_F2);
    QVERIFY(got && got->ok());
    QCOMPARE(got->text, S("2"));
    QCOMPARE(outputLines(*listed, true), (QStringList{S("X\t2\t2"), S("Y\t5\t5")}));
    // The edit still found its item, by its id, in the reloaded rows.
    QCOMPARE(h.fileItems(), (QVector<NumberItem>{{X, 7, QString()}, {Y, 5, QString()}}));
}

// A program showing an unreadable file (red) answers with the file's
// failure, never with the rows of an older version; a file that cannot
// even be examined likewise.
void TestTransactions::anUnreadableFileIsTheAnswer() {
    WindowHarness h;
    start(h);
    WindowCounterCommands commands(*h.window);
    h.writeRaw("<Tallybook><NumberItem Name=");
    h.tick();
    QVERIFY(h.window->isRed());
    for (const CommandOutcome& outcome : {commands.get(X), commands.list(),
                                          commands.step(X, StepDirection::Up, false)}) {
        QCOMPARE(outcome.failure, CommandFailure::FileFailed);
        QCOMPARE(outcome.message, S("файл данных ") + h.dataFile() + S(": не читается"));
    }

    QVERIFY(QFile::remove(h.dataFile()));
    QVERIFY(QFile::link(h.dataFile(), h.dataFile())); // a link to itself: ELOOP
    const CommandOutcome loop = commands.list();
    QCOMPARE(loop.failure, CommandFailure::FileFailed);
    QVERIFY2(loop.message.startsWith(S("файл данных ") + h.dataFile() + S(": ")),
             qPrintable(loop.message));
    QVERIFY(loop.items.isEmpty());
}

// The window writes over a file that had rows it could not read (the old
// file kept beside it) and says so once, naming the kept copy.
void TestTransactions::skippedRowsAreToldOnce() {
    WindowHarness h;
    h.writeRaw("<Tallybook><NumberItem Name=\"X\" Value=\"1\" CopyFormat=\"\"/>"
               "<NumberItem Name=\"big\" Value=\"2147483648\" CopyFormat=\"\"/>"
               "<NumberItem Name=\"neg\" Value=\"-5\" CopyFormat=\"\"/></Tallybook>");
    const QByteArray original = h.fileBytes();
    h.start();
    QCOMPARE(h.window->store().skippedRows(), 2);
    WindowCounterCommands commands(*h.window);
    QCOMPARE(commands.step(X, StepDirection::Up, false).text, S("2"));
    QCOMPARE(h.fake.messageBox.calls.size(), 1);
    const QString kept = h.window->store().skippedRowsCopyPath();
    QVERIFY(!kept.isEmpty());
    QCOMPARE(readBytes(kept), original);
    QVERIFY2(h.fake.messageBox.calls.at(0).text.endsWith(S("\n\n") + kept),
             qPrintable(h.fake.messageBox.calls.at(0).text));

    QCOMPARE(commands.step(X, StepDirection::Up, false).text, S("3"));
    QCOMPARE(h.fake.messageBox.calls.size(), 1);
}

QTEST_MAIN(TestTransactions)
#include "tst_transactions.moc"
