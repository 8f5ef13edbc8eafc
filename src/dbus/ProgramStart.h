#pragma once

#include <QDBusConnection>
#include <QString>

namespace tally {

// True when the program holds its name on the connection.
bool programOnBus(QDBusConnection connection);

// Makes sure the program runs and holds its name: nothing when it does; else
// D-Bus activation when the bus knows the service (an installed service
// file), else this executable started detached without a command, in a
// session of its own, so the terminal that ran the command can close without
// taking the program along. Waits at most waitMs for the name to appear. The
// error text when it does not.
QString startProgram(QDBusConnection connection, const QString& executable, int waitMs);

} // namespace tally
