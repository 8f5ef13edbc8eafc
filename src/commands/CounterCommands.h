#pragma once

#include "commands/CommandOutcome.h"
#include "store/JournalEntry.h"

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

    // Where the changes that follow come from, as the journal records them:
    // whoever hands this object a caller's command says whose it is (the bus
    // service its caller's, before each call). Ignored where the place is
    // fixed (a command line on the file is always the command line).
    void setSource(JournalSource source) { m_source = source; }
    JournalSource source() const { return m_source; }

private:
    JournalSource m_source = JournalSource::DBus;
};


} // namespace tally
