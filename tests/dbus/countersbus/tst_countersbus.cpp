// The Counters interface on a private session bus: a fake program behind
// the service, the client's calls from a second connection. Each command's
// result and each failure crosses the bus with its error name and message.
#include "cli/CommandLine.h"
#include "dbus/CountersClient.h"
#include "dbus/CountersService.h"
#include "dbus/ProgramStart.h"
#include "store/DataFile.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <optional>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;

// QTest::addColumn and QFETCH in failuresComeBackNamed need CommandFailure known as a metatype
// before a data row can hold it.
Q_DECLARE_METATYPE(tally::CommandFailure)

namespace {

// The program's side, as a script of outcomes.
class FakeProgram : public CounterCommands {
public:
    // The outcome every command returns until a test sets another; a test sets it before the call
    // it checks.
    CommandOutcome next = CommandOutcome::success({});
    // One entry per command that reached the program, in arrival order. Tests compare the whole
    // list, so an empty list proves a call was stopped before the program.
    QStringList calls;

    CommandOutcome list() override {
        calls << S("list");
        return next;
    }
    CommandOutcome get(const QString& name) override {
        calls << S("get ") + name;
        return next;
    }
    // Direction and copy flag become one text, e.g. Up, "Счёт", copy true gives "raise Счёт copy",
    // the form the rows of commandsReachTheProgram_data expect.
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override {
        calls << (direction == StepDirection::Up ? S("raise ") : S("lower ")) + name +
                     (copy ? S(" copy") : QString());
        return next;
    }
    CommandOutcome copy(const QString& name) override {
        calls << S("copy ") + name;
        return next;
    }
    CommandOutcome show() override {
        calls << S("show");
        return next;
    }
};

} // namespace

class TestCountersBus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listCarriesEveryRow();
    void commandsReachTheProgram_data();
    void commandsReachTheProgram();
    void failuresComeBackNamed_data();
    void failuresComeBackNamed();
    void overlongNamesGoNoFurther();
    void introspectionShowsTheSignatures();
    void changesWaitForTheRunningChange();
    void aCallWaitingTooLongIsAnsweredBusy();
    void secondProgramCannotTakeTheName();
    void noProgramIsUnreachable();
    void startProgramWaitsBoundedForTheName();

private:
    // The private bus for the whole run: started in initTestCase, stopped in cleanupTestCase, and
    // every connection of every test reaches it by the address it prints.
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<FakeProgram> m_program;
    std::unique_ptr<ChangeRunner> m_runner;
    std::unique_ptr<CountersService> m_service;
    // Numbers the connection names, so each init opens fresh names ("program-1", "client-1", then
    // "program-2", ...) and never reuses a name an earlier test disconnected.
    int m_connections = 0;
    QString m_serverName;
    QString m_clientName;
};

void TestCountersBus::initTestCase() {
    // --nofork keeps the daemon a child that terminate() can reach; --print-address=1 writes its
    // address on standard output, read below.
    m_daemon.start(S("dbus-daemon"), {S("--session"), S("--nofork"), S("--print-address=1")});
    QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon is missing (scripts/deps.sh test)");
    // The address line appears only once the daemon listens, so this waits up to 10 s for it
    // before reading.
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // Bus types are registered once, before any test sends a call.
    registerBusTypes();
}

void TestCountersBus::cleanupTestCase() {
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

// Server side first: the service is published on its own connection, and publish answers an empty
// string when it worked. The client connection is separate, so every call crosses the daemon.
void TestCountersBus::init() {
    ++m_connections;
    m_serverName = S("program-%1").arg(m_connections);
    m_clientName = S("client-%1").arg(m_connections);
    QDBusConnection server = QDBusConnection::connectToBus(m_address, m_serverName);
    QVERIFY(server.isConnected());
    m_program = std::make_unique<FakeProgram>();
    m_runner = std::make_unique<ChangeRunner>();
    m_service = std::make_unique<CountersService>(*m_program, *m_runner);
    QCOMPARE(m_service->publish(server), QString());
    QVERIFY(QDBusConnection::connectToBus(m_address, m_clientName).isConnected());
}

void TestCountersBus::cleanup() {
    // The service goes before its connections close; the fake program and runner stay until the
    // next init replaces them.
    m_service.reset();
    QDBusConnection::disconnectFromBus(m_serverName);
    QDBusConnection::disconnectFromBus(m_clientName);
}

void TestCountersBus::listCarriesEveryRow() {
    // Rows at the edges of what crosses the bus: a Cyrillic name, a tab inside a name, the largest
    // qint32 2147483647 and an empty third column.
    m_program->next.items = {{S("Счёт"), 41, S("INV-000041")}, {S("b\tc"), 2147483647, QString()}};
    CountersClient client{QDBusConnection(m_clientName)};
    const CommandOutcome outcome = client.list();
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(outcome.items, m_program->next.items);
    QCOMPARE(m_program->calls, QStringList{S("list")});
}

void TestCountersBus::commandsReachTheProgram_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("call");
    QTest::newRow("get") << S("get") << S("get Счёт");
    QTest::newRow("raise") << S("raise") << S("raise Счёт");
    QTest::newRow("raise --copy") << S("raise --copy") << S("raise Счёт copy");
    QTest::newRow("lower --copy") << S("lower --copy") << S("lower Счёт copy");
    QTest::newRow("copy") << S("copy") << S("copy Счёт");
    QTest::newRow("show") << S("show") << S("show");
}

void TestCountersBus::commandsReachTheProgram() {
    QFETCH(QString, command);
    m_program->next = CommandOutcome::success(S("№ 42"));
    // The item name goes in after the verb, so "raise --copy" becomes {"raise", "Счёт", "--copy"},
    // an option after the name.
    QStringList arguments = command.split(QLatin1Char(' '));
    if (command != S("show"))
        arguments.insert(1, S("Счёт"));
    const CommandLine line = parseCommandLine(arguments);
    QVERIFY(line.ok());
    CountersClient client{QDBusConnection(m_clientName)};
    const CommandOutcome outcome = runCommand(client, line);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    // Only show is left out here; for every other row the program's text must come back unchanged.
    if (command != S("show"))
        QCOMPARE(outcome.text, S("№ 42"));
    QFETCH(QString, call);
    // Exactly one call per command, named as FakeProgram records it.
    QCOMPARE(m_program->calls, QStringList{call});
}

void TestCountersBus::failuresComeBackNamed_data() {
    QTest::addColumn<CommandFailure>("failure");
    QTest::addColumn<QString>("errorName");
    QTest::newRow("no such item") << CommandFailure::NoSuchItem
                                  << S("io.github.duskfield.tallyroll.Error.NoSuchItem");
    QTest::newRow("ambiguous") << CommandFailure::AmbiguousName
                               << S("io.github.duskfield.tallyroll.Error.AmbiguousName");
    QTest::newRow("cannot step") << CommandFailure::CannotStep
                                 << S("io.github.duskfield.tallyroll.Error.CannotStep");
    QTest::newRow("copy failed") << CommandFailure::CopyFailed
                                 << S("io.github.duskfield.tallyroll.Error.CopyFailed");
    QTest::newRow("file failed") << CommandFailure::FileFailed
                                 << S("io.github.duskfield.tallyroll.Error.FileFailed");
    QTest::newRow("data file busy") << CommandFailure::DataFileBusy
                                    << S("io.github.duskfield.tallyroll.Error.DataFileBusy");
    QTest::newRow("lock unusable") << CommandFailure::LockUnusable
                                   << S("io.github.duskfield.tallyroll.Error.LockUnusable");
    QTest::newRow("program busy") << CommandFailure::ProgramBusy
                                  << S("io.github.duskfield.tallyroll.Error.ProgramBusy");
}

void TestCountersBus::failuresComeBackNamed() {
    QFETCH(CommandFailure, failure);
    QFETCH(QString, errorName);
    // Quotes and Cyrillic in the message show that the text survives the trip as it was.
    m_program->next = CommandOutcome::failed(failure, S("нет элемента \"Счёт\""));

    // What another program sees: the error name and the message.
    QDBusMessage call = QDBusMessage::createMethodCall(
        S("io.github.duskfield.tallyroll"), S("/io/github/duskfield/tallyroll"),
        S("io.github.duskfield.tallyroll.Counters"), S("Raise"));
    // Raise takes the name and the copy flag.
    call << S("Счёт") << true;
    // A raw message instead of CountersClient, so the error name and text are what any other bus
    // caller gets.
    const QDBusMessage reply = QDBusConnection(m_clientName).call(call, QDBus::BlockWithGui);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), errorName);
    QCOMPARE(reply.errorMessage(), S("нет элемента \"Счёт\""));

    // What the command line makes of it.
    CountersClient client{QDBusConnection(m_clientName)};
    // The program answers every command with the same failure, so a Get also proves the client
    // turns the error name back into the right CommandFailure.
    const CommandOutcome outcome = client.get(S("Счёт"));
    QCOMPARE(outcome.failure, failure);
    QCOMPARE(outcome.message, S("нет элемента \"Счёт\""));
}

// A name longer than any item can have is answered "no such item" where it
// enters, by the service and by the command line, and never passed on.
void TestCountersBus::overlongNamesGoNoFurther() {
    // One character past the longest item text.
    const QString overlong(tally::MaxItemTextLength + 1, u'n');
    for (const char* method : {"Get", "Raise", "Lower", "Copy"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            S("io.github.duskfield.tallyroll"), S("/io/github/duskfield/tallyroll"),
            S("io.github.duskfield.tallyroll.Counters"), QLatin1String(method));
        call << overlong;
        // Raise and Lower take the copy flag as a second argument; Get and Copy take the name
        // alone.
        if (QByteArray(method) == "Raise" || QByteArray(method) == "Lower")
            call << false;
        const QDBusMessage reply = QDBusConnection(m_clientName).call(call, QDBus::BlockWithGui);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), S("io.github.duskfield.tallyroll.Error.NoSuchItem"));
        // The reply's message stays under 100 characters however long the name was.
        QVERIFY(reply.errorMessage().size() < 100);
    }
    // The parser accepts the name; the refusal comes later, from runCommand, and must still be
    // NoSuchItem.
    const CommandLine line = parseCommandLine({S("raise"), overlong});
    QVERIFY(line.ok());
    CountersClient client{QDBusConnection(m_clientName)};
    QCOMPARE(runCommand(client, line).failure, CommandFailure::NoSuchItem);
    // Neither the four bus calls nor the command line reached the program.
    QVERIFY(m_program->calls.isEmpty());
    // At the bound the name still goes through.
    m_program->next = CommandOutcome::success(S("1"));
    // At exactly MaxItemTextLength characters the name passes and makes one call.
    QVERIFY(runCommand(client, parseCommandLine({S("get"), overlong.left(tally::MaxItemTextLength)}))
                .ok());
    QCOMPARE(m_program->calls.size(), 1);
}

void TestCountersBus::introspectionShowsTheSignatures() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        S("io.github.duskfield.tallyroll"), S("/io/github/duskfield/tallyroll"),
        S("org.freedesktop.DBus.Introspectable"), S("Introspect"));
    const QDBusMessage reply = QDBusConnection(m_clientName).call(call, QDBus::BlockWithGui);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString xml = reply.arguments().value(0).toString();
    QVERIFY(xml.contains(S("<interface name=\"io.github.duskfield.tallyroll.Counters\">")));
    // The rows go out as a(sis), whatever order the attributes come in.
    static const QRegularExpression listedRows(
        S(R"re(<arg(?=[^>]*\btype="a\(sis\)")(?=[^>]*\bdirection="out")[^>]*>)re"));
    QVERIFY2(xml.contains(listedRows), qPrintable(xml));
    for (const char* method : {"List", "Get", "Raise", "Lower", "Copy", "Show"})
        QVERIFY2(xml.contains(QRegularExpression(
                     S(R"(<method name="%1"\s*/?>)").arg(QLatin1String(method)))),
                 method);
}

namespace {

// Sends without waiting, with bus::CallTimeoutMs as the reply timeout, so a test can hold calls
// open while the runner is busy.
QDBusPendingCall callAsync(const QString& connection, const char* method,
                           const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(bus::ServiceName), QString::fromLatin1(bus::ObjectPath),
        S("io.github.duskfield.tallyroll.Counters"), QString::fromLatin1(method));
    message.setArguments(arguments);
    return QDBusConnection(connection).asyncCall(message, bus::CallTimeoutMs);
}

} // namespace

// A change call that arrives while another change (or its Retry/Cancel box)
// is in progress is not run there: it waits, and the waiting calls run one
// after another, in order, once that change is over. Reads are answered at
// once.
void TestCountersBus::changesWaitForTheRunningChange() {
    m_program->next = CommandOutcome::success(S("7"));
    // While it is held, the Turn makes the runner busy like a running change; reset below ends it
    // and lets the waiting calls run.
    std::optional<ChangeRunner::Turn> running;
    running.emplace(*m_runner);
    QDBusPendingCall first = callAsync(m_clientName, "Raise", {S("a"), false});
    QDBusPendingCall second = callAsync(m_clientName, "Show", {});
    // Show waits in the queue next to Raise, so the queue count is 2.
    QTRY_COMPARE(m_runner->queued(), 2);
    // A read goes by: it changes nothing.
    QCOMPARE(CountersClient(QDBusConnection(m_clientName)).get(S("b")).text, S("7"));
    QCOMPARE(m_program->calls, QStringList{S("get b")});
    QVERIFY(!first.isFinished() && !second.isFinished());

    // Cleared so the next comparison sees only the queued calls, in the order they run.
    m_program->calls.clear();
    running.reset();
    QTRY_VERIFY(first.isFinished() && second.isFinished());
    // The queued calls ran in the order they arrived: Raise, then Show.
    QCOMPARE(m_program->calls, (QStringList{S("raise a"), S("show")}));
    QVERIFY(!first.isError());
    QCOMPARE(first.reply().arguments().value(0).toString(), S("7"));
    QVERIFY(!second.isError());
    QCOMPARE(m_runner->queued(), 0);
    QVERIFY(!m_runner->busy());
}

void TestCountersBus::aCallWaitingTooLongIsAnsweredBusy() {
    // A queued call may wait 50 ms before it is answered busy.
    m_runner->setQueueWaitLimit(std::chrono::milliseconds(50));
    {
        // The Turn lasts the whole block, so the Lower can never get its turn while it waits.
        const ChangeRunner::Turn running(*m_runner);
        QDBusPendingCall call = callAsync(m_clientName, "Lower", {S("a"), true});
        // Answered while the other change still runs.
        QTRY_VERIFY(call.isFinished());
        QVERIFY(call.isError());
        QCOMPARE(failureFromBusErrorName(call.error().name()), CommandFailure::ProgramBusy);
        QVERIFY(call.error().message().contains(S("занята")));
    }
    // After the Turn ends, a short wait gives a call that stayed queued the chance to reach the
    // program; the list must still be empty.
    QTest::qWait(20);
    QVERIFY(m_program->calls.isEmpty());
}

// A second service on another connection tries to take the well-known name that init's service
// already holds.
void TestCountersBus::secondProgramCannotTakeTheName() {
    const QString name = S("second-program");
    QDBusConnection second = QDBusConnection::connectToBus(m_address, name);
    FakeProgram program;
    {
        ChangeRunner runner;
        CountersService service(program, runner);
        // publish refuses and gives a reason that names the service.
        QVERIFY(service.publish(second).contains(S("io.github.duskfield.tallyroll")));
    }
    QDBusConnection::disconnectFromBus(name);
    // The first still answers.
    QVERIFY(CountersClient(QDBusConnection(m_clientName)).show().ok());
}

void TestCountersBus::noProgramIsUnreachable() {
    // With the service gone, no one owns the name.
    m_service.reset();
    QVERIFY(!programOnBus(QDBusConnection(m_clientName)));
    CountersClient client{QDBusConnection(m_clientName)};
    const CommandOutcome outcome = client.get(S("x"));
    QCOMPARE(outcome.failure, CommandFailure::Unreachable);
    QVERIFY(!outcome.message.isEmpty());
}

void TestCountersBus::startProgramWaitsBoundedForTheName() {
    // Already there: nothing started.
    QCOMPARE(startProgram(QDBusConnection(m_clientName), S("/nonexistent/tallyroll"), 1000),
             QString());
    m_service.reset();
    // A program that never takes the name: a bounded wait, then the reason.
    QVERIFY(!startProgram(QDBusConnection(m_clientName), S("/bin/true"), 500).isEmpty());
    // A program that cannot start gives a reason naming its path.
    QVERIFY(startProgram(QDBusConnection(m_clientName), S("/nonexistent/tallyroll"), 500)
                .contains(S("/nonexistent/tallyroll")));
}

QTEST_GUILESS_MAIN(TestCountersBus)
#include "tst_countersbus.moc"
