/*
 * Builds FileVersion values from stat() results, so two queries of one path compare field by field
 * without reading the file.
 */
#include "store/FileVersion.h"

#include <QFile>
#include <sys/stat.h>

namespace tally {

FileVersion FileVersion::of(const struct stat& st) {
    FileVersion v;
    v.device = quint64(st.st_dev);
    v.inode = quint64(st.st_ino);
    v.size = qint64(st.st_size);
    v.modifiedSec = qint64(st.st_mtim.tv_sec);
    v.modifiedNsec = qint64(st.st_mtim.tv_nsec);
    v.changedSec = qint64(st.st_ctim.tv_sec);
    v.changedNsec = qint64(st.st_ctim.tv_nsec);
    return v;
}

std::optional<FileVersion> fileVersionAt(const QString& path) {
    struct stat st {};
    // QFile::encodeName turns the path into the local filesystem encoding that stat() expects.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileVersion::of(st);
}

} // namespace tally
