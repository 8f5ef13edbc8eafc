#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"
#include "store/JournalEntry.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tally {

// Which entries to read: one item's name (matched exactly, as the commands
// match it; an edit matches by its new or its old name), and a range of
// local calendar dates, both ends included.
struct HistoryQuery {
    std::optional<QString> name;
    std::optional<QDate> since;
    std::optional<QDate> until;
};

// An entry as the history shows it. Unconfirmed: the step was written to the
// journal but, as far as the journal and the data file show, never reached
// the data file (the writer was killed between the two).
struct HistoryEntry {
    JournalEntry entry;
    bool unconfirmed = false;
};
using HistoryVisitor = std::function<void(const HistoryEntry&)>;
// A warning for standard error: a damaged line skipped (naming the file and
// the line), or entries that could not be checked.
using HistoryWarning = std::function<void(const QString&)>;

// The most item names whose chain is followed at once when every item is
// read; entries of names beyond it are shown without the check (a warning
// says so). Keeps a journal of countless names within bounded memory.
inline constexpr int MaxFollowedNames = 100000;

// Reads the journal beside the data file, oldest first, and hands every
// entry the query selects to visit, marking the unconfirmed ones.
//
// Each entry carries the item's old and new value, so the entries of one
// item form a chain: the next entry's old value is this entry's new value.
// Where the next entry starts from this entry's old value instead, this
// entry's step did not reach the data file. An entry nothing continues (an
// item's last, or one a writer that keeps no journal stepped past) is
// checked against the data file: it reached it when the file holds its new
// value. Items sharing a name are told apart by their values.
//
// Two passes over the files, each in bounded memory (a chunk and a line): the
// first follows the chains and notes the unconfirmed lines, the second hands
// the entries over. With a name, a line that does not hold the name's JSON
// form is not parsed at all. A damaged line is skipped with one warning.
// Fails only when a journal file exists and cannot be read; no journal at
// all is an empty history.
Status readHistory(const QString& dataFilePath, const HistoryQuery& query,
                   const HistoryVisitor& visit, const HistoryWarning& warn,
                   const vba::LocaleProfile& locale = vba::LocaleProfile::current());

// The history's columns, in their order: time, user, host, source, action,
// name, old value, new value, copy text, and "unconfirmed" or nothing.
QStringList historyColumnNames();
QStringList historyColumns(const HistoryEntry& entry);

} // namespace tally
