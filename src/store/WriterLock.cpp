#include "store/WriterLock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tally {

namespace {

Error lockError(const QString& path, const QString& why) {
    return Error{err::LockFileUnusable, QStringLiteral("%1: %2").arg(path, why)};
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

QString WriterLock::lockPathFor(const QString& dataFilePath) {
    return dataFilePath + QStringLiteral(".lock");
}

Result<std::unique_ptr<WriterLock>> WriterLock::acquire(const QString& lockPath,
                                                        std::chrono::milliseconds patience) {
    const QByteArray native = QFile::encodeName(lockPath);
    // O_NONBLOCK keeps a pipe put at the lock's path from holding the open.
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    // A lock file that exists on a read-only disk still locks when opened
    // for reading.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return lockError(lockPath, systemError(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return lockError(lockPath, QStringLiteral("the lock file is not a regular file"));
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::unique_ptr<WriterLock>(new WriterLock(fd));
        const int code = errno;
        if (code != EWOULDBLOCK && code != EINTR) {
            ::close(fd);
            return lockError(lockPath, systemError(code));
        }
        if (Clock::now() >= deadline) {
            ::close(fd);
            return Error{err::DataFileBusy,
                         QStringLiteral("Permission denied: %1: another program is writing the "
                                        "file; try again")
                             .arg(lockPath)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

WriterLock::~WriterLock() {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

} // namespace tally
