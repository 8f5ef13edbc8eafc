#pragma once

#include "support/Error.h"

#include <QString>
#include <chrono>
#include <memory>

namespace tally {

namespace err {
// Another program held the lock through the whole wait; retrying later may
// succeed ("Permission denied", as for a file another program has locked).
inline constexpr qint32 DataFileBusy = 70;
// The lock file cannot be used at all (a pipe, a folder, a symbolic link, a
// device, no permission, no room to create it); retrying will not help until
// someone mends the path ("Bad file mode").
inline constexpr qint32 LockFileUnusable = 54;
} // namespace err

// One writer at a time on a data file, across every copy of the program and
// every command that changes the file: an advisory lock (flock, which Linux
// also carries to NFS) on a lock file beside the data file, never on the data
// file itself, which each save replaces.
//
// Waiting is fair and bounded: a waiter blocks in the kernel's queue for the
// lock (on a thread of its own, so the wait can end at the patience) instead
// of polling, so a writer that keeps taking the lock back cannot starve it.
// A wait that runs out keeps its place in the queue: the next acquire of the
// same lock file in this process takes that place over, and should the lock
// come free while nobody in the process wants it, it is let go at once.
//
// The lock file must be a regular file: it is opened without following a
// symbolic link at its path and without blocking (a pipe, a device, a folder
// or a link there is refused, never opened for use).
class WriterLock {
public:
    // The lock file for a data file: "<data file>.lock".
    static QString lockPathFor(const QString& dataFilePath);

    // Takes the lock, waiting at most patience for another writer to let go
    // (a patience of zero only tries). Fails with err::DataFileBusy or
    // err::LockFileUnusable.
    static Result<std::unique_ptr<WriterLock>> acquire(const QString& lockPath,
                                                       std::chrono::milliseconds patience);
    ~WriterLock(); // releases

    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    explicit WriterLock(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace tally
