#pragma once

#include "support/Error.h"
#include "store/ItemOperation.h"
#include "store/Items.h"
#include "store/ValueRule.h"
#include "vba/LocaleProfile.h"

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

// The one-line messages, shared by the file runner and the running program
// so a script sees the same text either way.
QString noSuchItemMessage(const QString& name);
QString ambiguousNameMessage(const QString& name, int count);
QString cannotStepMessage(const QString& name, StepDirection direction);
QString formatFailedMessage(const QString& name, const QString& reason);
QString copyFailedMessage(const QString& name);
// "75 Path/File access error: ...": an Error as one line.
QString errorText(const Error& error);
// A change or a read of the data file at that path that failed with the
// store's Error: a busy or unusable lock keeps its own failure and message,
// anything else is a file failure.
CommandOutcome dataFileFailure(const QString& dataFilePath, const Error& error);
// The failure of a name that no row or several rows carry; nothing for one.
std::optional<CommandOutcome> nameLookupFailure(const QString& name, int matches);
// The item's copy text as a command's answer, or the format's failure.
CommandOutcome copyTextOutcome(const NumberItem& item, const vba::LocaleProfile& locale);
// A step's answer: the copy text of the item it stepped, or why nothing
// moved (the named row gone under the lock, the value at its bound).
CommandOutcome stepOutcome(const QString& name, StepDirection direction,
                           const ChangeResult& result, const vba::LocaleProfile& locale);
// The program's answer to a command that waited for another past the bound.
CommandOutcome programBusy();

// The standard output of a successful command: one line per item for list
// ("name TAB value TAB copy text"), else the copy text alone. A tab or line
// break inside a name or text is printed as a space, so every item stays one
// line of three fields.
QStringList outputLines(const CommandOutcome& outcome, bool listing);

} // namespace tally
