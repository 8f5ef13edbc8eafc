#pragma once

#include "services/error/Error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tally {

// The whole content of the regular file at `path`, read without ever
// blocking: the path is opened non-blocking and checked on the open
// descriptor, so a named pipe, a device or a folder put where a file of ours
// belongs is refused at once instead of hanging the caller, and a file
// swapped in after a check cannot slip past it.
//
// Nothing (an empty optional) when no file is at the path. Fails when the
// path holds anything but a regular file, when the file is larger than
// `maxBytes`, or when it cannot be opened or read.
Result<std::optional<QByteArray>> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace tally
