#pragma once

#include "commands/CommandTexts.h"
#include "store/ValueRule.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace tally {

// Why a command on an item did not do what it was asked. Each has a D-Bus
// error name (busErrorName) and maps to exit status 1.
enum class CommandFailure {
    None,
    NoSuchItem,
    AmbiguousName,
    CannotStep,   // at 0 or 2147483647: nothing changed
    FormatFailed, // the copy format could not render the value
    CopyFailed,   // the clipboard refused, and the user cancelled the retry
    FileFailed,   // the data file did not load, could not be examined or saved
    DataFileBusy, // another program held the data file longer than the wait
    LockUnusable, // the lock file beside the data file cannot be used
    ProgramBusy,  // the running program's other command took longer than the wait
    Unreachable,  // the running program could not be reached or started
};

// One row as `list` reports it.
struct ListedItem {
    QString name;
    qint32 value = 0;
    QString copyText;

    friend bool operator==(const ListedItem&, const ListedItem&) = default;
};

// What a command did: the copy text (get, raise, lower, copy) or the rows
// (list), or a failure with its one-line message.
struct CommandOutcome {
    CommandFailure failure = CommandFailure::None;
    QString message;
    QString text;
    QVector<ListedItem> items;

    bool ok() const { return failure == CommandFailure::None; }

    static CommandOutcome success(QString text);
    static CommandOutcome failed(CommandFailure failure, QString message);
};

// No item has a name longer than MaxItemTextLength, so a command given one
// fails at once as NoSuchItem, where it enters (the command line, the bus),
// its message quoting only the start of the name.
std::optional<CommandOutcome> refuseOverlongName(const QString& name);

// The standard output of a successful command: one line per item for list
// ("name TAB value TAB copy text"), else the copy text alone. A tab or line
// break inside a name or text is printed as a space, so every item stays one
// line of three fields.
QStringList outputLines(const CommandOutcome& outcome, bool listing);

} // namespace tally
