#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

namespace tally {

// True when the program holds its name on the connection.
bool programOnBus(QDBusConnection connection);

// Makes sure the program runs and holds its name: nothing when it does; else
// D-Bus activation when the bus knows the service (an installed service
// file), else this executable started detached without a command, in a
// session of its own, so the terminal that ran the command can close without
// taking the program along. Waits at most waitMs for the name to appear. The
// error text when it does not.
//
// With environment ("KEY=value" entries over this process's own), always
// this executable, started with them, never through activation, whose
// program gets the bus's environment instead. The command line passes the
// store so (TALLYROLL_STORE): an environment is the process's own, while the
// arguments are readable by every user of the machine and a URL may hold a
// password.
QString startProgram(QDBusConnection connection, const QString& executable, int waitMs,
                     const QStringList& environment = {});

} // namespace tally
