#pragma once

namespace tally {

// The program's entry: start-up in its fixed order, then the event loop
// until the main window unloads. Returns the process exit code.
int runApplication(int argc, char** argv);

} // namespace tally
