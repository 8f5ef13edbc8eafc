// A script's command inside the running program: it runs through the main
// window's own commands on the row named exactly so, with the window's
// clipboard, beep, Retry/Cancel and save (tests/mainwindow/chosenrow: and
// leaves the user's selection alone).
#include "mainwindow/harness/WindowHarness.h"
#include "mainwindow/WindowCounterCommands.h"

#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;
using namespace tally::testing;

class TestWindowCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void raiseWithCopyActsAsCtrlPlus();
    void aFailedCopyAsksRetryCancel();
    void failuresChangeNothing();
    void aChangeByAnotherWriterIsSeenFirst();
    void copyTextsUseTheWindowsLocale();
};

void TestWindowCommands::raiseWithCopyActsAsCtrlPlus() {
    WindowHarness h;
    h.writeFile({{S("Счёт"), 41, S("\"INV-\"000000")}, {S("apples"), 3, QString()}});
    h.start();
    WindowCounterCommands commands(*h.window);

    const CommandOutcome raised = commands.step(S("Счёт"), StepDirection::Up, true);
    QVERIFY2(raised.ok(), qPrintable(raised.message));
    QCOMPARE(raised.text, S("INV-000042"));
    QCOMPARE(h.fake.clipboard.text, S("INV-000042"));
    QCOMPARE(h.fake.beep.beeps, 1);
    QCOMPARE(h.fileItems(), (QVector<NumberItem>{{S("apples"), 3, QString()},
                                                 {S("Счёт"), 42, S("\"INV-\"000000")}}));
    // The window's list shows it; the selection stays the user's (none).
    QCOMPARE(h.items().item(h.rowNamed(S("Счёт"))).value, 42);
    QCOMPARE(h.list()->selectedRow(), -1);

    const CommandOutcome lowered = commands.step(S("apples"), StepDirection::Down, false);
    QCOMPARE(lowered.text, S("2"));
    QCOMPARE(h.fake.beep.beeps, 1); // no copy asked: no beep
    QCOMPARE(h.fake.clipboard.text, S("INV-000042"));

    const CommandOutcome listed = commands.list();
    QCOMPARE(outputLines(listed, true),
             (QStringList{S("apples\t2\t2"), S("Счёт\t42\tINV-000042")}));
}

void TestWindowCommands::aFailedCopyAsksRetryCancel() {
    WindowHarness h;
    h.writeFile({{S("a"), 1, QString()}});
    h.start();
    WindowCounterCommands commands(*h.window);
    h.fake.clipboard.setFailures = {Error{521, S("Can't open Clipboard")},
                                    Error{521, S("Can't open Clipboard")}};
    h.fake.errorReporter.answers = {ErrorChoice::Retry, ErrorChoice::Cancel};
    const CommandOutcome outcome = commands.copy(S("a"));
    QCOMPARE(outcome.failure, CommandFailure::CopyFailed);
    QCOMPARE(outcome.message, S("не удалось скопировать \"a\""));
    QCOMPARE(h.fake.errorReporter.calls.size(), 2);
    QCOMPARE(h.fake.beep.beeps, 0);

    // Retry that succeeds: the copy is made and the text returned.
    h.fake.clipboard.setFailures = {Error{521, S("Can't open Clipboard")}};
    h.fake.errorReporter.answers = {ErrorChoice::Retry};
    const CommandOutcome copied = commands.copy(S("a"));
    QVERIFY2(copied.ok(), qPrintable(copied.message));
    QCOMPARE(h.fake.clipboard.text, S("1"));
    QCOMPARE(h.fake.beep.beeps, 1);
}

void TestWindowCommands::failuresChangeNothing() {
    WindowHarness h;
    h.writeFile(
        {{S("Top"), 2147483647, QString()}, {S("Two"), 1, QString()}, {S("Two"), 2, QString()}});
    h.start();
    const QByteArray before = h.fileBytes();
    WindowCounterCommands commands(*h.window);
    QCOMPARE(commands.step(S("Top"), StepDirection::Up, true).failure, CommandFailure::CannotStep);
    QCOMPARE(commands.step(S("top"), StepDirection::Up, false).failure, CommandFailure::NoSuchItem);
    const CommandOutcome shared = commands.copy(S("Two"));
    QCOMPARE(shared.failure, CommandFailure::AmbiguousName);
    QCOMPARE(shared.message, S("имя \"Two\" носят несколько элементов (2)"));
    QCOMPARE(h.fileBytes(), before);
    QCOMPARE(h.fake.clipboard.sets, 0);
    QCOMPARE(h.fake.beep.beeps, 0);
}

void TestWindowCommands::aChangeByAnotherWriterIsSeenFirst() {
    WindowHarness h;
    h.writeFile({{S("a"), 1, QString()}});
    h.start();
    // Another program (or a command on the file) wrote since the last tick.
    h.writeFile({{S("a"), 10, QString()}});
    WindowCounterCommands commands(*h.window);
    QCOMPARE(commands.step(S("a"), StepDirection::Up, false).text, S("11"));
    QCOMPARE(h.fileItems(), (QVector<NumberItem>{{S("a"), 11, QString()}}));
}

void TestWindowCommands::copyTextsUseTheWindowsLocale() {
    // Separators no process locale has, so the text shows whose they are.
    WindowHarness h;
    h.locale.groupSeparator = S("'");
    h.locale.decimalSeparator = S("/");
    h.writeFile({{S("sum"), 1234, S("#,##0.00")}});
    h.start();
    WindowCounterCommands commands(*h.window);

    QCOMPARE(commands.get(S("sum")).text, S("1'234/00"));
    QCOMPARE(outputLines(commands.list(), true), QStringList{S("sum\t1234\t1'234/00")});
    const CommandOutcome copied = commands.copy(S("sum"));
    QCOMPARE(copied.text, S("1'234/00"));
    // The window's own copy, made by the same command, agrees.
    QCOMPARE(h.fake.clipboard.text, S("1'234/00"));
}

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
