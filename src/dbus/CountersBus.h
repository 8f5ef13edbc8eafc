#pragma once

#include "commands/CommandOutcome.h"

#include <QDBusArgument>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What the program's service and the command line's client share: the
// names on the bus, the error names of the failures, and the one type of the
// interface that is not a D-Bus basic type, the listed row (sis).
namespace tally {

namespace bus {
inline constexpr char ServiceName[] = "io.github.duskfield.tallyroll";
inline constexpr char ObjectPath[] = "/io/github/duskfield/tallyroll";
inline constexpr char ErrorPrefix[] = "io.github.duskfield.tallyroll.Error.";
// A command may wait on the user (a failed copy or save asks Retry/Cancel),
// so the client waits long; a vanished program still ends the call at once.
inline constexpr int CallTimeoutMs = 10 * 60 * 1000;
} // namespace bus

// "io.github.duskfield.tallyroll.Error.NoSuchItem" and so on; empty for None.
QString busErrorName(CommandFailure failure);
// The failure a D-Bus error name stands for; Unreachable for a name that is
// not ours (a timeout, a vanished service).
CommandFailure failureFromBusErrorName(const QString& name);

// One entry of the journal as History answers it: the history's ten
// columns, a(ssssssssss) for the list.
struct HistoryRecord {
    QStringList columns;
};

// History answers at most this many entries; a query that selects more is
// refused (TooManyEntries), so no reply outgrows what the bus carries.
inline constexpr int MaxHistoryReplyEntries = 100000;

// Registers ListedItem and HistoryRecord and their lists with the D-Bus type
// system: a(sis), a(ssssssssss).
void registerBusTypes();

} // namespace tally

Q_DECLARE_METATYPE(tally::ListedItem)
Q_DECLARE_METATYPE(tally::HistoryRecord)

QDBusArgument& operator<<(QDBusArgument& argument, const tally::ListedItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, tally::ListedItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const tally::HistoryRecord& record);
const QDBusArgument& operator>>(const QDBusArgument& argument, tally::HistoryRecord& record);
