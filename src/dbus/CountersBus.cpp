/*
 * Maps command failures to and from D-Bus error names through one table, and marshals a listed row
 * as the interface's (sis) structure. The service and the client both use these, so the two sides
 * agree on the names and on the field order.
 */
#include "dbus/CountersBus.h"

#include <QDBusMetaType>

// The field order name, value, copy text must match operator>> and the interface's (sis).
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

// None and Unreachable have no entry, so busErrorName gives an empty name for them and any unknown
// name reads back as Unreachable.
constexpr FailureName FailureNames[] = {
    {CommandFailure::NoSuchItem, "NoSuchItem"}, {CommandFailure::AmbiguousName, "AmbiguousName"},
    {CommandFailure::CannotStep, "CannotStep"}, {CommandFailure::FormatFailed, "FormatFailed"},
    {CommandFailure::CopyFailed, "CopyFailed"}, {CommandFailure::FileFailed, "FileFailed"},
    {CommandFailure::DataFileBusy, "DataFileBusy"},
    {CommandFailure::LockUnusable, "LockUnusable"},
    {CommandFailure::ProgramBusy, "ProgramBusy"},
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
        // The full name is compared, so ErrorPrefix plus "CannotStep" gives CannotStep, while a
        // name from elsewhere, such as a timeout, matches nothing.
        if (name == QString::fromLatin1(bus::ErrorPrefix) + QLatin1String(entry.name))
            return entry.failure;
    }
    return CommandFailure::Unreachable;
}

void registerBusTypes() {
    qDBusRegisterMetaType<ListedItem>();
    qDBusRegisterMetaType<QList<ListedItem>>();
    qDBusRegisterMetaType<HistoryRecord>();
    qDBusRegisterMetaType<QList<HistoryRecord>>();
}

} // namespace tally
