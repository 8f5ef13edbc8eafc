#pragma once

#include "pgstore/PgConnection.h"
#include "store/JournalHistory.h"
#include "support/Error.h"

#include <QString>

namespace tally {

// How many journal rows one round trip fetches: the reader holds no more
// than this many at once, however long the journal.
inline constexpr int PgJournalPage = 1000;

// Reads the server's journal table (tallyroll.journal) in journal order and
// hands every entry the query selects to visit, as the file store's history
// reads its journal files: the same entries, so the history prints the same
// lines on either store. The name and the dates are filtered in the server,
// as bound values; the rows come a page at a time (keyed on the row's id),
// so memory stays bounded on a journal of any length.
//
// No entry is ever unconfirmed here: the journal row is written in the same
// transaction as the change, so a row is there exactly when its change
// committed. An "import" row (store import) is shown as the add it is for
// the list. A row this program cannot read (an action or source a later
// version wrote) is skipped with one warning, as a damaged line of the file.
Status readPgHistory(PgConnection& connection, const HistoryQuery& query,
                     const HistoryVisitor& visit, const HistoryWarning& warn);

// The same on a connection of its own to the store's URL, the schema
// checked first: what a caller that holds no connection uses (the D-Bus
// service's History on a server store).
Status readPgHistory(const QString& url, const HistoryQuery& query, const HistoryVisitor& visit,
                     const HistoryWarning& warn);

} // namespace tally
