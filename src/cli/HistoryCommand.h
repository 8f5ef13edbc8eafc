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

// Prints the journal beside the data file as the parsed line asks (the
// header first with --csv), writing each piece of standard output to out
// and each warning line to warn. Returns the exit status: 1 when a journal
// file cannot be read (the message goes to warn; what was printed stays).
ExitStatus printHistory(const QString& dataFilePath, const CommandLine& line,
                        const std::function<void(QByteArrayView)>& out,
                        const std::function<void(const QString&)>& warn);

} // namespace tally
