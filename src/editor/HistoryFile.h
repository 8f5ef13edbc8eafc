#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The on-disk form of one input history: a UTF-8 JSON array of strings, most
// recent first. JSON keeps every text exactly as typed (tabs, quotes,
// backslashes, any alphabet, outer blanks, even a pasted line break).
namespace tally::history {

// Files beyond this size are not histories of ours; they are treated as damaged
// rather than read into memory.
inline constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

QByteArray encodeEntries(const QStringList& entries);

// The entries held in the bytes, or an error when they are not such an array.
Result<QStringList> decodeEntries(const QByteArray& bytes);

// An absent file reads as no entries; an unreadable or damaged one as an error,
// and so does anything but a regular file (a named pipe is refused, never
// waited on).
Result<QStringList> readHistoryFile(const QString& path);

// Replaces the file atomically (the previous file stays whole when anything
// fails) and leaves it readable by its owner only. Creates the folder.
Status writeHistoryFile(const QString& path, const QStringList& entries);

} // namespace tally::history
