#pragma once

#include <QString>

namespace tally {

// What a start does when another copy of the program already runs.
enum class SecondStart {
    ShowRunningWindow, // a start from the menu or a terminal: the user wants the window
    StaySilent,        // the log-in's autostart: nothing to show
};

// The program's entry: start-up in its fixed order, then the event loop
// until the main window unloads. Returns the process exit code. storeUrl
// is the store chosen as for the commands (--store, $TALLYROLL_STORE, the
// settings file): empty or "file" is the data file.
int runApplication(int argc, char** argv, SecondStart secondStart,
                   const QString& storeUrl = QString());

} // namespace tally
