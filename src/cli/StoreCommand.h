#pragma once

#include "cli/CommandLine.h"
#include "commands/CommandOutcome.h"
#include "vba/LocaleProfile.h"

#include <QStringList>

namespace tally {

// "store ..." on the command line, the arguments after "store":
//   store                         the store in use
//   store init                    the schema on the server
//   store import FILE [--replace] a data file's items onto the server
//   store export [FILE]           the server's items as a data file
CommandLine parseStoreCommand(const QStringList& arguments);

// Runs a store command on the store the URL names. The outcome's text is
// printed as it is (export's document, or one line).
CommandOutcome runStoreCommand(const CommandLine& line, const QString& url,
                               const vba::LocaleProfile& locale);

} // namespace tally
