#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct stat;

namespace tally {

// What tells one version of a file from another without reading it: the
// device and inode (a save by rename makes a new inode), the size, and the
// modification and status-change times to the nanosecond. A rewrite within
// the same clock tick, or one that puts the old modification time back
// (cp -p, rsync -t, touch -d), still changes the status-change time or the
// inode, so no rewrite goes unseen.
struct FileVersion {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSec = 0;
    qint64 modifiedNsec = 0;
    qint64 changedSec = 0;
    qint64 changedNsec = 0;

    friend bool operator==(const FileVersion&, const FileVersion&) = default;

    static FileVersion of(const struct stat& st);
};

// The version of the file at path (symbolic links followed) from one stat(),
// or nothing when it cannot be queried (missing, no permission).
std::optional<FileVersion> fileVersionAt(const QString& path);

} // namespace tally
