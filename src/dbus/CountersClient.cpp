/*
 * Implements the commands as calls through the generated proxy. Each call is awaited with a nested
 * event loop. An error reply is then mapped to the failure its name stands for, and a plain reply
 * becomes a success. The constructor registers the bus types before any call, so list replies can
 * be demarshalled.
 */
#include "dbus/CountersClient.h"

#include "commands/CommandTexts.h"
#include "dbus/CountersBus.h"
#include "pgstore/StoreUrl.h"
#include "counters_interface.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace tally {

namespace {

// Waits for the answer with the event loop running, as a blocking call with
// the GUI would: the service may live in this very process (the tests do so).
void await(const QDBusPendingCall& call) {
    // A reply already in hand returns without entering the loop, so textOutcome may await a call
    // that storeShown already awaited.
    QDBusPendingCallWatcher watcher(call);
    if (watcher.isFinished())
        return;
    // A local loop keeps events flowing while waiting, so a service in this same process can still
    // answer.
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

CommandOutcome unreachable(const QString& why) {
    return CommandOutcome::failed(CommandFailure::Unreachable, programDidNotAnswer(why));
}

CommandOutcome errorOutcome(const QDBusError& error) {
    // A reply of another shape than the interface's is no answer of ours.
    if (error.type() == QDBusError::InvalidSignature)
        return unreachable(QString::fromUtf8(UnexpectedReply));
    const CommandFailure failure = failureFromBusErrorName(error.name());
    // Names outside the table, such as a timeout or a missing service, become Unreachable with the
    // bus's message.
    if (failure == CommandFailure::Unreachable)
        return unreachable(error.message());
    return CommandOutcome::failed(failure, error.message());
}

CommandOutcome textOutcome(QDBusPendingReply<QString> reply) {
    await(reply);
    if (reply.isError())
        return errorOutcome(reply.error());
    return CommandOutcome::success(reply.value());
}

} // namespace

CountersClient::CountersClient(const QDBusConnection& connection, int callTimeoutMs)
    : m_proxy(std::make_unique<CountersProxy>(QString::fromLatin1(bus::ServiceName),
                                              QString::fromLatin1(bus::ObjectPath), connection)) {
    registerBusTypes();
    // Zero or a negative value, as the default -1, falls back to bus::CallTimeoutMs, ten minutes
    // (600000 ms).
    m_proxy->setTimeout(callTimeoutMs > 0 ? callTimeoutMs : bus::CallTimeoutMs);
}

CountersClient::~CountersClient() = default;

CommandOutcome CountersClient::list() {
    QDBusPendingReply<QList<ListedItem>> reply = m_proxy->List();
    await(reply);
    if (reply.isError())
        return errorOutcome(reply.error());
    // The outcome stays ok with empty text; list's answer is in items alone.
    CommandOutcome outcome;
    outcome.items = reply.value();
    return outcome;
}

CommandOutcome CountersClient::get(const QString& name) {
    return textOutcome(m_proxy->Get(name));
}

CommandOutcome CountersClient::step(const QString& name, StepDirection direction, bool copy) {
    return textOutcome(direction == StepDirection::Up ? m_proxy->Raise(name, copy)
                                                      : m_proxy->Lower(name, copy));
}

CommandOutcome CountersClient::copy(const QString& name) {
    return textOutcome(m_proxy->Copy(name));
}

CommandOutcome CountersClient::show() {
    QDBusPendingReply<> reply = m_proxy->Show();
    await(reply);
    if (reply.isError())
        return errorOutcome(reply.error());
    return CommandOutcome::success({});
}

CommandOutcome CountersClient::storeShown() {
    QDBusPendingReply<QString> reply = m_proxy->Store();
    await(reply);
    // A program without the Store method answers UnknownMethod, which is read as the file store
    // rather than as a failure.
    if (reply.isError() && reply.error().type() == QDBusError::UnknownMethod)
        return CommandOutcome::success(QString::fromLatin1(FileStoreWord));
    return textOutcome(reply);
}

} // namespace tally
