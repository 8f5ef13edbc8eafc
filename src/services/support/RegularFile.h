#pragma once

#include "services/error/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace tally {

// Reading a file the user or another program may have replaced with
// something else: a named pipe would block the reader for ever, a device
// would be read without end. The path is opened without blocking, following
// symbolic links, and then the opened file itself is checked, so a file
// swapped in after a check cannot slip past it: only a regular file of at
// most maxBytes is read, at most maxBytes + 1 bytes, never more.

// The bytes, or the Error saying why the file was not read (also when there
// is none). When opened is given it receives the status of the file that was
// read.
Result<QByteArray> readRegularFileOrError(const QString& path, qint64 maxBytes,
                                          struct stat* opened = nullptr);

// The same without the reason: the bytes, or nothing.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace tally
