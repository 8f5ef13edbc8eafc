#pragma once

#include "cli/CommandLine.h"
#include "store/JournalHistory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace tally {

// "history [NAME] [--since YYYY-MM-DD] [--until YYYY-MM-DD] [--csv]", the
// whole argument list with the word first.
CommandLine parseHistoryCommand(const QStringList& arguments);

// One entry as the history prints it: its columns separated by tabs, a tab
// or line break inside a field printed as a space (as list does), so each
// entry is one line.
QByteArray historyTextLine(const QStringList& columns);
// One record of RFC 4180 CSV ending in CRLF: a field holding a comma, a
// quote, a tab or a line break is quoted, its quotes doubled.
QByteArray historyCsvLine(const QStringList& columns);

// Reads a store's journal: hands every entry the query selects to visit,
// oldest first, each warning to warn; fails when the journal cannot be read.
using HistoryReader = std::function<Status(const HistoryQuery&, const HistoryVisitor&,
                                           const HistoryWarning&)>;

// Prints the journal read as the parsed line asks (the header first with
// --csv, unless the journal cannot be read at all), writing each piece of
// standard output to out and each warning line to warn. Returns the exit
// status: 1 when the journal cannot be read (the message goes to warn; what
// was printed stays). Every store prints through
// here, so the history looks the same on each.
ExitStatus printHistory(const HistoryReader& read, const CommandLine& line,
                        const std::function<void(QByteArrayView)>& out,
                        const std::function<void(const QString&)>& warn);

// The same for the journal beside the data file.
ExitStatus printHistory(const QString& dataFilePath, const CommandLine& line,
                        const std::function<void(QByteArrayView)>& out,
                        const std::function<void(const QString&)>& warn);

} // namespace tally
