#pragma once

#include "commands/CommandOutcome.h"
#include "store/ItemOperation.h"
#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <optional>

namespace tally {

// The failures of a command as the window, the command line and the bus
// report them alike.

// The failure of a name that no row or several rows carry; nothing for one.
std::optional<CommandOutcome> nameLookupFailure(const QString& name, int matches);

// A change or a read of the data file at that path that failed with the
// store's Error: a busy or unusable lock keeps its own failure and message
// (never "no such item"), anything else is a file failure.
CommandOutcome dataFileFailure(const QString& dataFilePath, const Error& error);

// A step's answer: the copy text of the item it stepped, or why nothing
// moved (the named row gone under the lock, the value at its bound).
CommandOutcome stepOutcome(const QString& name, StepDirection direction,
                           const ChangeResult& result, const vba::LocaleProfile& locale);

// The program's answer to a command that waited for another past the bound.
CommandOutcome programBusy();

} // namespace tally
