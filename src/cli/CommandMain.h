#pragma once

#include "cli/CommandLine.h"

namespace tally {

// A command given on the command line (anything but the tray start): runs
// it in a QCoreApplication, either through the running program on the
// session bus or on the data file, prints its output (UTF-8, one line per
// item) and returns the exit status.
int runCommandLine(int argc, char** argv, const CommandLine& line);

} // namespace tally
