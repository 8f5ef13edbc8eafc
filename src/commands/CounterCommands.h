#pragma once

#include "commands/CommandOutcome.h"

namespace tally {

// The commands on named items, wherever they run: in the running program
// (through its main window), over the session bus (the client's side), or on
// the data file directly when no program runs.
class CounterCommands {
public:
    virtual ~CounterCommands() = default;
    virtual CommandOutcome list() = 0;
    virtual CommandOutcome get(const QString& name) = 0;
    // Raise or lower by one; with copy, the new copy text also goes to the
    // clipboard. The outcome's text is the new copy text.
    virtual CommandOutcome step(const QString& name, StepDirection direction, bool copy) = 0;
    virtual CommandOutcome copy(const QString& name) = 0;
    virtual CommandOutcome show() = 0;
};


} // namespace tally
