#include "dbus/CountersBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
QDBusArgument& operator<<(QDBusArgument& argument, const tally::ListedItem& item) {
    argument.beginStructure();
    argument << item.name << item.value << item.copyText;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, tally::ListedItem& item) {
    argument.beginStructure();
    argument >> item.name >> item.value >> item.copyText;
    argument.endStructure();
    return argument;
}

namespace tally {

namespace {

struct FailureName {
    CommandFailure failure;
    const char* name;
};

constexpr FailureName FailureNames[] = {
    {CommandFailure::NoSuchItem, "NoSuchItem"}, {CommandFailure::AmbiguousName, "AmbiguousName"},
    {CommandFailure::CannotStep, "CannotStep"}, {CommandFailure::FormatFailed, "FormatFailed"},
    {CommandFailure::CopyFailed, "CopyFailed"}, {CommandFailure::FileFailed, "FileFailed"},
};

} // namespace

QString busErrorName(CommandFailure failure) {
    for (const FailureName& entry : FailureNames) {
        if (entry.failure == failure)
            return QString::fromLatin1(bus::ErrorPrefix) + QLatin1String(entry.name);
    }
    return {};
}

CommandFailure failureFromBusErrorName(const QString& name) {
    for (const FailureName& entry : FailureNames) {
        if (name == QString::fromLatin1(bus::ErrorPrefix) + QLatin1String(entry.name))
            return entry.failure;
    }
    return CommandFailure::Unreachable;
}


namespace {

QString serviceName() {
    return QString::fromLatin1(bus::ServiceName);
}

CommandOutcome unreachable(const QString& why) {
    return CommandOutcome::failed(CommandFailure::Unreachable,
                                  QStringLiteral("программа не ответила: ") + why);
}

} // namespace

void registerBusTypes() {
    qDBusRegisterMetaType<ListedItem>();
    qDBusRegisterMetaType<QList<ListedItem>>();
    qDBusRegisterMetaType<HistoryRecord>();
    qDBusRegisterMetaType<QList<HistoryRecord>>();
}

// --- the running program's side

CountersBusService::CountersBusService(CounterCommands& target, QObject* parent)
    : QObject(parent), m_target(target) {
    registerBusTypes();
}

CountersBusService::~CountersBusService() {
    for (const std::unique_ptr<QThread>& reader : m_historyReaders)
        reader->wait();
    if (!m_connection)
        return;
    m_connection->unregisterService(serviceName());
    m_connection->unregisterObject(QString::fromLatin1(bus::ObjectPath));
}

QString CountersBusService::publish(QDBusConnection connection) {
    if (!connection.isConnected())
        return QStringLiteral("нет соединения с сеансовой шиной D-Bus");
    if (!connection.registerObject(QString::fromLatin1(bus::ObjectPath), this,
                                   QDBusConnection::ExportScriptableSlots))
        return QStringLiteral("объект ") + QLatin1String(bus::ObjectPath) +
               QStringLiteral(" уже занят");
    if (!connection.registerService(serviceName())) {
        connection.unregisterObject(QString::fromLatin1(bus::ObjectPath));
        return QStringLiteral("имя ") + serviceName() + QStringLiteral(" уже занято");
    }
    m_connection = connection;
    return {};
}

QString CountersBusService::reply(const CommandOutcome& outcome) {
    if (!outcome.ok() && calledFromDBus())
        sendErrorReply(busErrorName(outcome.failure).isEmpty()
                           ? QStringLiteral("org.freedesktop.DBus.Error.Failed")
                           : busErrorName(outcome.failure),
                       outcome.message);
    return outcome.text;
}

QList<ListedItem> CountersBusService::List() {
    const CommandOutcome outcome = m_target.list();
    reply(outcome);
    return outcome.items;
}

QString CountersBusService::Get(const QString& name) {
    return reply(m_target.get(name));
}

QString CountersBusService::Raise(const QString& name, bool copy) {
    return reply(m_target.step(name, StepDirection::Up, copy));
}

QString CountersBusService::Lower(const QString& name, bool copy) {
    return reply(m_target.step(name, StepDirection::Down, copy));
}

QString CountersBusService::Copy(const QString& name) {
    return reply(m_target.copy(name));
}

void CountersBusService::Show() {
    reply(m_target.show());
}

// --- the client's side

// The client reads the rows from the reply itself and registers no types:
// a short-lived process keeps nothing in Qt's type registry that the bus
// thread could still reach while the process ends.
BusCounterCommands::BusCounterCommands(QDBusConnection connection)
    : m_connection(std::move(connection)) {}

namespace {

QDBusMessage call(QDBusConnection& connection, const char* method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        serviceName(), QString::fromLatin1(bus::ObjectPath),
        QString::fromLatin1(bus::InterfaceName), QString::fromLatin1(method));
    message.setArguments(arguments);
    return connection.call(message, QDBus::BlockWithGui, bus::CallTimeoutMs);
}

CommandOutcome errorOutcome(const QDBusMessage& reply) {
    const CommandFailure failure = failureFromBusErrorName(reply.errorName());
    if (failure == CommandFailure::Unreachable)
        return unreachable(reply.errorMessage());
    return CommandOutcome::failed(failure, reply.errorMessage());
}

CommandOutcome textOutcome(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage)
        return errorOutcome(reply);
    if (reply.arguments().size() != 1 || !reply.arguments().first().canConvert<QString>())
        return unreachable(QStringLiteral("неожиданный ответ"));
    return CommandOutcome::success(reply.arguments().first().toString());
}

} // namespace

CommandOutcome BusCounterCommands::list() {
    const QDBusMessage reply = call(m_connection, "List", {});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return errorOutcome(reply);
    if (reply.arguments().size() != 1 || !reply.arguments().first().canConvert<QDBusArgument>() ||
        reply.signature() != QLatin1String("a(sis)"))
        return unreachable(QStringLiteral("неожиданный ответ"));
    const QDBusArgument rows = reply.arguments().first().value<QDBusArgument>();
    CommandOutcome outcome;
    rows.beginArray();
    while (!rows.atEnd()) {
        ListedItem item;
        rows >> item;
        outcome.items.append(item);
    }
    rows.endArray();
    return outcome;
}

CommandOutcome BusCounterCommands::get(const QString& name) {
    return textOutcome(call(m_connection, "Get", {name}));
}

CommandOutcome BusCounterCommands::step(const QString& name, StepDirection direction, bool copy) {
    return textOutcome(
        call(m_connection, direction == StepDirection::Up ? "Raise" : "Lower", {name, copy}));
}

CommandOutcome BusCounterCommands::copy(const QString& name) {
    return textOutcome(call(m_connection, "Copy", {name}));
}

CommandOutcome BusCounterCommands::show() {
    const QDBusMessage reply = call(m_connection, "Show", {});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return errorOutcome(reply);
    return CommandOutcome::success({});
}

bool programOnBus(QDBusConnection connection) {
    if (!connection.isConnected() || !connection.interface())
        return false;
    const QDBusReply<bool> registered = connection.interface()->isServiceRegistered(serviceName());
    return registered.isValid() && registered.value();
}

QString startProgram(QDBusConnection connection, const QString& executable, int waitMs) {
    if (!connection.isConnected() || !connection.interface())
        return QStringLiteral("нет соединения с сеансовой шиной D-Bus");
    if (programOnBus(connection))
        return {};
    QDBusConnectionInterface* daemon = connection.interface();
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    bool started = false;
    if (activatable.isValid() && activatable.value().contains(serviceName()))
        started = daemon->startService(serviceName()).isValid();
    if (!started) {
        // Its output away from ours: a script that reads this command's
        // output must not wait for the program to end. The QProcess is left
        // alive on purpose: its destructor would end the program, which must
        // outlive this command.
        auto* program = new QProcess;
        program->setProgram(executable);
        program->setStandardInputFile(QProcess::nullDevice());
        program->setStandardOutputFile(QProcess::nullDevice());
        program->setStandardErrorFile(QProcess::nullDevice());
        program->start();
        if (!program->waitForStarted(waitMs))
            return QStringLiteral("не удалось запустить ") + executable;
    }
    QDeadlineTimer deadline(waitMs);
    while (!programOnBus(connection)) {
        if (deadline.hasExpired())
            return QStringLiteral("программа не появилась на шине D-Bus за ") +
                   QString::number(waitMs / 1000) + QStringLiteral(" с");
        QThread::msleep(50);
    }
    return {};
}

} // namespace tally
