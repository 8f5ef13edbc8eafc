/*
 * Saves a file by writing a hidden temporary file beside the real target, flushing it, renaming it
 * over the target and flushing the folder. It also removes temporaries that a killed save left
 * behind. The writer and the sweep both resolve the target with atomicWriteTarget and name the
 * temporaries with temporaryFilePrefix, so the sweep recognises exactly the names the writer
 * creates.
 */
#include "support/AtomicFile.h"

#include "support/FileDescriptor.h"

#include "support/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// Flushes the folder's entry for a renamed file. A file system that cannot
// flush folders says so with EINVAL; that is no failure of ours.
int syncFolder(const QString& folder) {
    // O_DIRECTORY makes the open fail, rather than flush something that is not a folder.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        result = errno;
    ::close(fd);
    return result;
}

} // namespace

QString atomicWriteTarget(const QString& path) {
    QString target = path;
    // At most 40 links are followed; a longer chain, such as a loop of links, gives back the
    // original path, so that link itself is replaced.
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        const QString next = info.symLinkTarget();
        const QFileInfo nextInfo(next);
        // Follow only towards a regular file or a name not taken yet; a link
        // to a device, a pipe or a folder is replaced, not written through.
        if (nextInfo.exists() && !nextInfo.isFile())
            return target;
        if (next.isEmpty())
            return target;
        target = next;
    }
    return path;
}

QString temporaryFilePrefix(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral(".") + info.fileName() + QStringLiteral(".tmp-");
}

Status writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString target = atomicWriteTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    // mkostemp turns the six X's into a unique suffix, so the temporary lands in the target's own
    // folder and the rename never crosses file systems.
    QByteArray pattern =
        QFile::encodeName(folder + QLatin1Char('/') + temporaryFilePrefix(target)) + "XXXXXX";
    // mkostemp creates with O_EXCL and mode 0600, whatever the umask.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fileAccessError(path, systemErrorText(errno));
    // Failures before the close use this to close the descriptor and remove the temporary, leaving
    // the target untouched.
    const auto fail = [&](int code) {
        ::close(fd);
        ::unlink(pattern.constData());
        return fileAccessError(path, systemErrorText(code));
    };
    if (!writeAllBytes(fd, bytes.constData(), bytes.size()))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    // After a failed close the descriptor is already gone, so only the temporary is removed; errno
    // is saved first because unlink may change it.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(pattern.constData());
        return fileAccessError(path, systemErrorText(code));
    }
    if (::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        ::unlink(pattern.constData());
        return fileAccessError(path, systemErrorText(code));
    }
    // The new file is already in place here, but a failed folder flush is still reported, since
    // the rename might not survive a power cut.
    if (const int code = syncFolder(folder); code != 0)
        return fileAccessError(path, systemErrorText(code));
    return {};
}

int sweepTemporaryFiles(const QString& path, std::chrono::seconds minimumAge) {
    const QString target = atomicWriteTarget(path);
    const QFileInfo targetInfo(target);
    const QString prefix = temporaryFilePrefix(target);
    const QDir folder(targetInfo.absolutePath());
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const QString& name : names) {
        // mkostemp adds exactly six characters.
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Files changed more recently than minimumAge are left alone: with 60 seconds, a file
        // changed 59 seconds ago stays.
        if (now - st.st_mtime < minimumAge.count())
            continue;
        if (::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace tally
