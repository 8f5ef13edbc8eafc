#include "dbus/ProgramStart.h"

#include "commands/CommandTexts.h"
#include "dbus/CountersBus.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace tally {

namespace {

QString serviceName() {
    return QString::fromLatin1(bus::ServiceName);
}

bool activate(QDBusConnectionInterface& daemon) {
    const QDBusReply<QStringList> activatable = daemon.activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(serviceName()) &&
           daemon.startService(serviceName()).isValid();
}

// Its output away from ours: a script that reads this command's output must
// not wait for the program to end. QProcess::startDetached gives the program
// a session of its own and leaves nothing behind in this process.
bool startDetached(const QString& executable, const QStringList& extraEnvironment) {
    QProcess program;
    program.setProgram(executable);
    if (!extraEnvironment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : extraEnvironment) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            environment.insert(entry.left(equals), entry.mid(equals + 1));
        }
        program.setProcessEnvironment(environment);
    }
    program.setStandardInputFile(QProcess::nullDevice());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    return program.startDetached();
}

} // namespace

bool programOnBus(QDBusConnection connection) {
    if (!connection.isConnected() || !connection.interface())
        return false;
    const QDBusReply<bool> registered = connection.interface()->isServiceRegistered(serviceName());
    return registered.isValid() && registered.value();
}

QString startProgram(QDBusConnection connection, const QString& executable, int waitMs,
                     const QStringList& environment) {
    if (!connection.isConnected() || !connection.interface())
        return QString::fromUtf8(NoSessionBus);
    // Watching before asking: the bus takes the watch before it answers the
    // question after it, so a name that appears later is always seen.
    QDBusServiceWatcher watcher(serviceName(), connection,
                                QDBusServiceWatcher::WatchForRegistration);
    if (programOnBus(connection))
        return {};
    const bool activated = environment.isEmpty() && activate(*connection.interface());
    if (!activated && !startDetached(executable, environment))
        return cannotStart(executable);

    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(waitMs);
    if (!programOnBus(connection))
        loop.exec();
    if (!programOnBus(connection))
        return programNotOnBus(waitMs / 1000);
    return {};
}

} // namespace tally
