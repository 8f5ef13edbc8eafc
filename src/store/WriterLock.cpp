#include "store/WriterLock.h"

#include "support/FileError.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tally {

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
        return fileAccessError(lockPath, systemErrorText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fileAccessError(lockPath, QStringLiteral("the lock file is not a regular file"));
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::unique_ptr<WriterLock>(new WriterLock(fd));
        const int code = errno;
        if (code != EWOULDBLOCK && code != EINTR) {
            ::close(fd);
            return fileAccessError(lockPath, systemErrorText(code));
        }
        if (Clock::now() >= deadline) {
            ::close(fd);
            return fileAccessError(lockPath,
                             QStringLiteral("another program is writing the file; try again"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

WriterLock::~WriterLock() {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

} // namespace tally
