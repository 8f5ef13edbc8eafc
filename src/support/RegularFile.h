#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace tally {

// Reading a file the user or another program may have replaced with
// something else: a named pipe would block the reader for ever, a device or a
// huge sparse file would be read without end. The path is opened without
// blocking and following symbolic links (a link to the data file may be made
// on purpose), then the opened file itself is checked: only a regular file of
// at most maxBytes is read, at most maxBytes + 1 bytes, never more.

// The bytes, or the Error saying why the file was not read. When opened is
// given it receives the status of the file that was read (the one opened, not
// whatever stands at the path a moment later).
Result<QByteArray> readRegularFileOrError(const QString& path, qint64 maxBytes,
                                          struct stat* opened = nullptr);

// The same without the reason: the bytes, or nothing.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace tally
