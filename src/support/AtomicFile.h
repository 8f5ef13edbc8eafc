#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <chrono>

namespace tally {

// Writes bytes to path so that either the new file is in place or the
// previous one is untouched, and so that a power cut after success cannot
// bring the previous file back: a temporary file beside the target, created
// exclusively and readable by its owner alone from its first byte, is
// written, flushed to the disk, renamed over the target, and the folder is
// flushed too. Every write and flush is checked; on any failure the temporary
// file is removed and the target stays as it was.
//
// A path that is a symbolic link to a regular file (or to nothing yet) is
// written through: the link stays and its target is replaced. A link to
// anything else (a device, a pipe, a folder) is replaced by the new file,
// without ever opening what it points to.
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

// Where writeFileAtomically puts the bytes: the path with its symbolic links
// followed while they lead to a regular file or to nothing.
QString atomicWriteTarget(const QString& path);

// The start of the temporary files' names for path: hidden, so a user
// listing the folder does not see them, and recognisable to the sweep.
QString temporaryFilePrefix(const QString& path);

// Removes this program's temporary files for path left by a save that was
// killed part way, those last changed longer ago than minimumAge (never one
// a running save may still be writing). Returns how many were removed.
int sweepTemporaryFiles(const QString& path, std::chrono::seconds minimumAge);

} // namespace tally
