#pragma once

#include "support/Error.h"

#include <QString>
#include <chrono>
#include <memory>

namespace tally {

namespace err {
// Another program holds the data file longer than the wait: VBA's
// "Permission denied", what a file locked by another program gives.
inline constexpr qint32 DataFileBusy = 70;
// The lock file cannot be used (cannot be opened or locked, not a regular
// file): vbObjectError + 1.
inline constexpr qint32 LockFileUnusable = -2147221503;
} // namespace err

// One writer at a time on a data file, across every copy of the program and
// every command that changes the file: an advisory lock (flock, which Linux
// also carries to NFS) on a lock file beside the data file, never on the data
// file itself, which each save replaces. Taking it never blocks: it is tried
// without waiting and retried after short sleeps until the patience runs out,
// then it fails with an Error the window can offer to retry:
// err::DataFileBusy when another writer held it throughout, else
// err::LockFileUnusable.
class WriterLock {
public:
    // The lock file for a data file: "<data file>.lock".
    static QString lockPathFor(const QString& dataFilePath);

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
