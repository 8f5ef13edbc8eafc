#pragma once

#include "support/Error.h"
#include "store/JournalEntry.h"

#include <QString>
#include <QVector>

namespace tally {

// The journal of a data file is one file per calendar year (of the entries'
// UTC time) beside it: "Numbers.v2.XML.journal-2026.jsonl". A year's file
// can be moved away whole to archive it; the program only ever appends.
QString journalPathFor(const QString& dataFilePath, int year);

// One year's file found beside the data file.
struct JournalYearFile {
    int year = 0;
    QString path;
};
// The journal's files that exist beside the data file, oldest year first.
QVector<JournalYearFile> journalFilesFor(const QString& dataFilePath);

// Appends the entries, in order, each to its year's file, and flushes them to
// the disk before returning (the folder too when the file is new). A file is
// created readable by its owner alone; it is opened for appending only,
// never through a symbolic link, and must be a regular file. When a killed
// write left the file without its last line feed, the entries start on a
// line of their own. Fails with the file's Error; what a failed write left is
// a damaged line the reader skips.
Status appendJournalEntries(const QString& dataFilePath, const QVector<JournalEntry>& entries);

// The login name and host name an entry made by this process carries.
QString journalUserName();
QString journalHostName();

} // namespace tally
