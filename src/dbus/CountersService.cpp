#include "dbus/CountersService.h"

#include "commands/CommandTexts.h"
#include "counters_adaptor.h"

#include <QThread>

namespace tally {

namespace {

QString serviceName() {
    return QString::fromLatin1(bus::ServiceName);
}

QString objectPath() {
    return QString::fromLatin1(bus::ObjectPath);
}

} // namespace

CountersService::CountersService(CounterCommands& target, QObject* parent)
    : QObject(parent), m_target(target) {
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
    if (!outcome.ok() && calledFromDBus()) {
        const QString errorName = busErrorName(outcome.failure);
        sendErrorReply(errorName.isEmpty() ? QStringLiteral("org.freedesktop.DBus.Error.Failed")
                                           : errorName,
                       outcome.message);
    }
    return outcome.text;
}

QList<ListedItem> CountersService::List() {
    const CommandOutcome outcome = m_target.list();
    reply(outcome);
    return outcome.items;
}

QString CountersService::Get(const QString& name) {
    return reply(m_target.get(name));
}

QString CountersService::Raise(const QString& name, bool copy) {
    return reply(m_target.step(name, StepDirection::Up, copy));
}

QString CountersService::Lower(const QString& name, bool copy) {
    return reply(m_target.step(name, StepDirection::Down, copy));
}

QString CountersService::Copy(const QString& name) {
    return reply(m_target.copy(name));
}

void CountersService::Show() {
    reply(m_target.show());
}

} // namespace tally
