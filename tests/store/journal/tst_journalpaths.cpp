// Every way a change reaches the data file writes exactly its journal entry:
// the window's commands, a command line on the file, and the bus's calls to
// the running program. A journal that cannot be written fails the change and
// leaves the data file as it was.
#include "cli/FileCommands.h"
#include "dbus/CountersService.h"
#include "mainwindow/WindowCounterCommands.h"
#include "mainwindow/harness/WindowHarness.h"
#include "store/JournalFile.h"
#include "store/JournalHistory.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;
using tally::testing::WindowHarness;

namespace {

// An absent value becomes an empty field, so every summary keeps the same field positions; an add,
// which has no old value, reads window|add|C||1|N1||.
QString valueText(const std::optional<qint32>& value) {
    return value ? QString::number(*value) : QString();
}

// The entry's fields that say what happened: source, action, name, old
// value, new value, copy text, the name before an edit, and whether the
// history calls it unconfirmed.
QString summary(const HistoryEntry& h) {
    const JournalEntry& e = h.entry;
    // Fields are joined with '|' in a fixed order, which puts the copy text at index 5; the test
    // reads the clipboard text back from that index with section(), so reordering here must change
    // that call too.
    return QStringList{journalSourceName(e.source), journalActionName(e.action), e.name,
                       valueText(e.oldValue), valueText(e.newValue), e.copyText, e.oldName,
                       h.unconfirmed ? S("unconfirmed") : QString()}
        .join(QLatin1Char('|'));
}

// Summarises every history entry of the data file in the order the reader delivers them; any
// reader warning fails the running test.
QStringList journalOf(const QString& dataFile) {
    QStringList entries;
    const Status read = readHistory(
        dataFile, {}, [&](const HistoryEntry& h) { entries << summary(h); },
        [](const QString& warning) { QFAIL(qPrintable(warning)); }, vba::LocaleProfile::enUS());
    // A failed read is appended as one more line instead of being dropped, so the list comparison
    // in the test shows the error text.
    if (!read)
        entries << S("read failed: ") + read.error().description;
    return entries;
}

} // namespace

class TestJournalPaths : public QObject {
    Q_OBJECT
private:
    // A private session bus started in initTestCase; the connections named program and client both
    // join it by its printed address, and it is terminated in cleanupTestCase.
    QProcess m_daemon;

    // A call to the running program from another connection, as a script
    // makes it.
    static QDBusMessage callProgram(const QString& method, const QVariantList& arguments) {
        // The call goes out on the client connection while the service is published on program, so
        // it passes through the daemon as an outside script's would. BlockWithGui keeps processing
        // events while waiting, which lets the service in this same thread answer before the
        // 60-second timeout.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(bus::ServiceName), QString::fromLatin1(bus::ObjectPath),
            S("io.github.duskfield.tallyroll.Counters"), method);
        call.setArguments(arguments);
        return QDBusConnection(S("client")).call(call, QDBus::BlockWithGui, 60000);
    }

    // The change the row names, made the way its path makes it.
    static void change(WindowHarness& h, const QString& path, const QString& action) {
        // Asked with an empty name, as an add asks, the editor answers C=1 with format "N"0, so
        // the copy text is N1. Asked with an existing item, it answers A2=7 with format "M"0, so
        // the edit entry reads A2|5|7|M7 with old name A.
        if (path == u"window") {
            h.select(S("A"));
            h.editor.answer = [](const NumberItem& given) {
                return given.name.isEmpty() ? NumberItem{S("C"), 1, S("\"N\"0")}
                                            : NumberItem{S("A2"), 7, S("\"M\"0")};
            };
            // Holding Ctrl is what turns Raise into a raise followed by a copy; both raise and
            // raise+copy map to ItemCommand::Raise.
            h.fake.keyboard.ctrl = action == u"raise+copy";
            const std::map<QString, ItemCommand> commands{
                {S("add"), ItemCommand::Add},     {S("edit"), ItemCommand::Edit},
                {S("delete"), ItemCommand::Delete}, {S("raise"), ItemCommand::Raise},
                {S("lower"), ItemCommand::Lower}, {S("copy"), ItemCommand::Copy},
                {S("raise+copy"), ItemCommand::Raise}};
            h.window->commands().execute(commands.at(action));
        } else if (path == u"command-line") {
            // FileCommands works on the file itself, not through the running window; any action
            // other than raise steps down.
            FileCommands commands(h.dataFile(), vba::LocaleProfile::enUS());
            const CommandOutcome outcome = commands.step(
                S("A"), action == u"raise" ? StepDirection::Up : StepDirection::Down, false);
            QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        } else {
            WindowCounterCommands commands(*h.window);
            // The service is built on the window's own commands and change runner and published on
            // the program connection; an empty string from publish means it succeeded.
            CountersService service(commands, h.window->changeRunner());
            QCOMPARE(service.publish(QDBusConnection(S("program"))), QString());
            // Raise and Lower take the name and a copy flag, and only raise+copy sets that flag.
            const QDBusMessage reply =
                action == u"copy"    ? callProgram(S("Copy"), {S("A")})
                : action == u"lower" ? callProgram(S("Lower"), {S("A"), false})
                                     : callProgram(S("Raise"), {S("A"), action == u"raise+copy"});
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        // --print-address=1 makes the daemon write its bus address as one line to standard output,
        // which is read below once it arrives.
        m_daemon.start(S("dbus-daemon"), {S("--session"), S("--nofork"), S("--print-address=1")});
        QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon is missing (scripts/deps.sh test)");
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(QDBusConnection::connectToBus(address, S("program")).isConnected());
        QVERIFY(QDBusConnection::connectToBus(address, S("client")).isConnected());
    }
    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(S("program"));
        QDBusConnection::disconnectFromBus(S("client"));
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    void eachPathWritesItsEntry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        // Each expected line is the summary of one entry. With A at 5 and format "N"0, raise gives
        // 5|6|N6, lower gives 5|4|N4, and copy keeps 5|5|N5. raise+copy expects two entries, with
        // the copy taken on the raised value 6.
        const auto row = [](const char* path, const char* action, QStringList expected) {
            QTest::addRow("%s %s", path, action)
                << QString::fromLatin1(path) << QString::fromLatin1(action) << expected;
        };
        row("window", "add", {S("window|add|C||1|N1||")});
        row("window", "edit", {S("window|edit|A2|5|7|M7|A|")});
        row("window", "delete", {S("window|delete|A|5||N5||")});
        row("window", "raise", {S("window|raise|A|5|6|N6||")});
        row("window", "lower", {S("window|lower|A|5|4|N4||")});
        row("window", "copy", {S("window|copy|A|5|5|N5||")});
        // Ctrl+"+": the step, then its copy.
        row("window", "raise+copy", {S("window|raise|A|5|6|N6||"), S("window|copy|A|6|6|N6||")});
        row("command-line", "raise", {S("command-line|raise|A|5|6|N6||")});
        row("command-line", "lower", {S("command-line|lower|A|5|4|N4||")});
        row("dbus", "raise", {S("dbus|raise|A|5|6|N6||")});
        row("dbus", "lower", {S("dbus|lower|A|5|4|N4||")});
        row("dbus", "copy", {S("dbus|copy|A|5|5|N5||")});
        row("dbus", "raise+copy", {S("dbus|raise|A|5|6|N6||"), S("dbus|copy|A|6|6|N6||")});
    }
    void eachPathWritesItsEntry() {
        QFETCH(QString, path);
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        WindowHarness h;
        h.writeFile({{S("A"), 5, S("\"N\"0")}, {S("B"), 0, S("\"B\"0")}});
        h.start();
        change(h, path, action);
        QCOMPARE(journalOf(h.dataFile()), expected);
        // The text recorded is the one put on the clipboard.
        if (action.contains(u"copy"))
            QCOMPARE(h.fake.clipboard.text, expected.last().section(QLatin1Char('|'), 5, 5));
        // Who made it is recorded too.
        QFile journal(journalFilesFor(h.dataFile()).value(0).path);
        // Only the first line of the first journal file is decoded, to check that the entry
        // carries this user's name and host.
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const auto entry = decodeJournalLine(journal.readLine());
        QVERIFY(entry);
        QCOMPARE(entry->user, journalUserName());
        QCOMPARE(entry->host, journalHostName());
    }

    // A folder where the year's journal file belongs: every append fails.
    void anUnwritableJournalFailsTheChange_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("action");
        QTest::newRow("window raise") << S("window") << S("raise");
        QTest::newRow("window copy") << S("window") << S("copy");
        QTest::newRow("window add") << S("window") << S("add");
        QTest::newRow("command-line raise") << S("command-line") << S("raise");
    }
    void anUnwritableJournalFailsTheChange() {
        QFETCH(QString, path);
        QFETCH(QString, action);
        WindowHarness h;
        h.writeFile({{S("A"), 5, S("\"N\"0")}});
        h.start();
        const QByteArray before = h.fileBytes();
        // A folder is made where the journal file for the current UTC year would go, so every
        // append to it fails while the data file stays writable.
        const QString blocked = journalPathFor(h.dataFile(), QDateTime::currentDateTimeUtc().date().year());
        QVERIFY(QDir().mkdir(blocked));
        if (path == u"window") {
            // With Retry then Cancel, the reporter is asked twice: Retry hits the same folder
            // again, so the change is given up and a copy never reaches the clipboard.
            h.fake.errorReporter.answers = {ErrorChoice::Retry, ErrorChoice::Cancel};
            change(h, path, action);
            // The usual Retry/Cancel, and Retry failed the same way.
            QCOMPARE(h.fake.errorReporter.calls.size(), 2);
            QVERIFY(h.fake.clipboard.text.isEmpty());
        } else {
            FileCommands commands(h.dataFile(), vba::LocaleProfile::enUS());
            const CommandOutcome outcome = commands.step(S("A"), StepDirection::Up, false);
            QVERIFY(!outcome.ok());
            QVERIFY2(outcome.message.contains(blocked), qPrintable(outcome.message));
        }
        // The data file is unchanged byte for byte, so a failed journal append also stops the
        // save.
        QCOMPARE(h.fileBytes(), before);
        // With the folder removed, an empty history shows that nothing was journaled for the
        // failed change.
        QVERIFY(QDir().rmdir(blocked));
        QCOMPARE(journalOf(h.dataFile()), QStringList());
    }
};

QTEST_MAIN(TestJournalPaths)
#include "tst_journalpaths.moc"
