#pragma once

#include "commands/CounterCommands.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tally {

// The process exit status of a command: what a script tests.
enum class ExitStatus : int {
    Success = 0,
    Failure = 1, // no such item, a shared name, a value that cannot step, a file or bus error
    Usage = 2,   // the command line itself is wrong
};

enum class CommandKind {
    StartTray, // no command: the program in the tray, as always
    List,
    Get,
    Raise,
    Lower,
    Copy,
    Show,
    Store, // store, store init, store import, store export
    History, // the journal, read straight from its files
    Help,
    Version,
};

// What "store ..." does.
enum class StoreAction { Show, Init, Import, Export };

// One command line, parsed. The name is taken as typed: no trimming, no
// case folding.
struct CommandLine {
    CommandKind kind = CommandKind::StartTray;
    QString name;
    bool copy = false; // raise/lower --copy
    // --store URL before the command: the store for this run.
    QString storeUrl;
    bool storeGiven = false;
    StoreAction storeAction = StoreAction::Show;
    QString storeFile; // store import/export FILE
    bool replace = false; // store import --replace
    // history: whether a name was given, the local dates (inclusive), --csv
    bool nameGiven = false;
    std::optional<QDate> since;
    std::optional<QDate> until;
    bool csv = false;
    // raise/lower --drop-unreadable-rows: a file that lost rows in the
    // reading may be written over (it is kept beside it first).
    bool dropUnreadableRows = false;
    // The tray start of the log-in's autostart entry: a copy already running
    // is left alone. A start from the menu shows the running copy's window.
    bool fromAutostart = false;
    // Set when the line is not a valid command: the one-line reason.
    QString usageError;

    bool ok() const { return usageError.isEmpty(); }
    // The command needs the running program (the clipboard or the window).
    bool needsProgram() const;
};

// Parses the arguments after the program name. No arguments is the tray
// start; so is a first argument with a single dash that is not one of ours
// (Qt's own options such as "-platform xcb" keep working). "--" ends the
// options, so a name may begin with a dash. "--autostart" alone is the tray
// start of the log-in's autostart entry. "--store URL" may come first.
CommandLine parseCommandLine(const QStringList& arguments);

// Runs the parsed command (not the tray start, help or version).
CommandOutcome runCommand(CounterCommands& commands, const CommandLine& line);

// The usage text --help prints.
QString helpText();
// "tallyroll <version>".
QString versionText();

} // namespace tally
