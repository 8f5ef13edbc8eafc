#include "dbus/CountersService.h"

#include "commands/CommandFailures.h"
#include "commands/CommandTexts.h"
#include "counters_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QThread>

namespace tally {

namespace {

QString serviceName() {
    return QString::fromLatin1(bus::ServiceName);
}

QString objectPath() {
    return QString::fromLatin1(bus::ObjectPath);
}

QString errorNameOf(const CommandOutcome& outcome) {
    const QString name = busErrorName(outcome.failure);
    return name.isEmpty() ? QStringLiteral("org.freedesktop.DBus.Error.Failed") : name;
}

} // namespace

CountersService::CountersService(CounterCommands& target, ChangeRunner& runner,
                                 QObject* parent)
    : QObject(parent), m_target(target), m_runner(runner) {
    registerBusTypes();
    new CountersAdaptor(this); // owned by this object, found by ExportAdaptors
}

CountersService::~CountersService() {
    for (const std::unique_ptr<QThread>& reader : m_historyReaders)
        reader->wait();
    if (!m_connection)
        return;
    m_connection->unregisterService(serviceName());
    m_connection->unregisterObject(objectPath());
}

QString CountersService::publish(QDBusConnection connection) {
    if (!connection.isConnected())
        return QString::fromUtf8(NoSessionBus);
    if (!connection.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors))
        return objectTaken(objectPath());
    if (!connection.registerService(serviceName())) {
        connection.unregisterObject(objectPath());
        return nameTaken(serviceName());
    }
    m_connection = connection;
    return {};
}

QString CountersService::reply(const CommandOutcome& outcome) {
    if (!outcome.ok() && calledFromDBus())
        sendErrorReply(errorNameOf(outcome), outcome.message);
    return outcome.text;
}

// A call from this program's own executable in another process is a
// command line (`tallyroll raise` while the program runs); any other caller
// is a script on the bus.
JournalSource CountersService::callerSource() const {
    if (!calledFromDBus())
        return JournalSource::DBus;
    const QDBusReply<uint> pid = connection().interface()->servicePid(message().service());
    if (!pid.isValid() || qint64(pid.value()) == QCoreApplication::applicationPid())
        return JournalSource::DBus;
    const QString callerExe =
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.value())).symLinkTarget();
    const QString ownExe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !callerExe.isEmpty() && callerExe == ownExe ? JournalSource::CommandLine
                                                       : JournalSource::DBus;
}

QString CountersService::runInTurn(std::function<CommandOutcome()> command, bool hasText) {
    // The caller is known now; the command may run later, after others.
    command = [this, source = callerSource(), command = std::move(command)] {
        m_target.setSource(source);
        return command();
    };
    if (m_runner.idle()) {
        // Nothing runs or waits: at once, in a turn of its own.
        std::optional<CommandOutcome> outcome;
        m_runner.submit([&] { outcome = command(); }, [] {});
        return reply(*outcome);
    }
    // A call that is not over the bus is its caller's own: it cannot wait.
    if (!calledFromDBus())
        return reply(programBusy());
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    const auto answer = [call, bus, hasText](const CommandOutcome& outcome) {
        if (!outcome.ok())
            bus.send(call.createErrorReply(errorNameOf(outcome), outcome.message));
        else
            bus.send(hasText ? call.createReply(outcome.text) : call.createReply());
    };
    m_runner.submit([command = std::move(command), answer]() mutable { answer(command()); },
                    [answer] { answer(programBusy()); });
    return {};
}

QList<ListedItem> CountersService::List() {
    const CommandOutcome outcome = m_target.list();
    reply(outcome);
    return outcome.items;
}

// A name no item can have is answered here, never passed on.
QString CountersService::Get(const QString& name) {
    if (std::optional<CommandOutcome> refused = refuseOverlongName(name))
        return reply(*refused);
    return reply(m_target.get(name));
}

QString CountersService::Raise(const QString& name, bool copy) {
    if (std::optional<CommandOutcome> refused = refuseOverlongName(name))
        return reply(*refused);
    return runInTurn([this, name, copy] { return m_target.step(name, StepDirection::Up, copy); },
                     true);
}

QString CountersService::Lower(const QString& name, bool copy) {
    if (std::optional<CommandOutcome> refused = refuseOverlongName(name))
        return reply(*refused);
    return runInTurn([this, name, copy] { return m_target.step(name, StepDirection::Down, copy); },
                     true);
}

QString CountersService::Copy(const QString& name) {
    if (std::optional<CommandOutcome> refused = refuseOverlongName(name))
        return reply(*refused);
    return runInTurn([this, name] { return m_target.copy(name); }, true);
}

void CountersService::Show() {
    runInTurn([this] { return m_target.show(); }, false);
}

void CountersService::setStoreShown(const QString& shownUrl) {
    m_storeShown = shownUrl;
}

// Only reads what the program was started with: answered at once, whatever
// runs.
QString CountersService::Store() const {
    return m_storeShown;
}

} // namespace tally
