#include "store/WriterLock.h"

#include "support/FileError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tally {

namespace {

// The lock's two failures keep numbers of their own: a busy file is no
// broken one, and neither is a missing item.
Error busy(const QString& path) {
    return Error{err::DataFileBusy,
                 fileAccessError(path, QStringLiteral("another program is writing the file; "
                                                      "try again"))
                     .description};
}

Error unusable(const QString& path, const QString& why) {
    return Error{err::LockFileUnusable, path + QStringLiteral(": ") + why};
}

QString notRegular(mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISLNK(mode)  ? "a symbolic link"
                       : S_ISFIFO(mode) ? "a pipe"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a device";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(what));
}

// The lock file, opened for locking: never through a symbolic link, never
// blocking on a pipe, never anything but a regular file.
Result<int> openLockFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Refused before it is opened at all: opening a device can have effects.
    if (::lstat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return unusable(path, notRegular(st.st_mode));
    constexpr int Flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | Flags, 0600);
    // A lock file that exists on a read-only disk still locks when opened
    // for reading.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = ::open(native.constData(), O_RDONLY | Flags);
    if (fd < 0) {
        const int code = errno;
        // O_NOFOLLOW's answer for a link put there between the two looks.
        return unusable(path, code == ELOOP ? notRegular(S_IFLNK) : systemErrorText(code));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return unusable(path, notRegular(mode));
    }
    return fd;
}

// A blocking flock on a thread of its own, so its caller can stop waiting
// while the waiter keeps its place in the kernel's queue.
struct Waiter {
    QString path;
    int fd = -1;
    bool wanted = false; // a caller is waiting for the outcome now
    bool done = false;
    int code = 0; // errno of the failed flock, 0 once locked
    std::condition_variable changed;
};

// The waiters whose callers ran out of patience and that still wait, and the
// one being waited for by each caller. Never destroyed: a waiter thread may
// wake while the process exits.
struct Waiters {
    std::mutex mutex;
    std::vector<std::shared_ptr<Waiter>> all;

    void remove(const std::shared_ptr<Waiter>& w) {
        all.erase(std::remove(all.begin(), all.end(), w), all.end());
    }
};
Waiters& waiters() {
    static Waiters* registry = new Waiters;
    return *registry;
}

void waitInQueue(std::shared_ptr<Waiter> w) {
    int result = 0;
    do {
        result = ::flock(w->fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    const int code = result == 0 ? 0 : errno;
    Waiters& registry = waiters();
    const std::lock_guard guard(registry.mutex);
    w->done = true;
    w->code = code;
    if (w->wanted) {
        w->changed.notify_all();
        return;
    }
    // Nobody in this process wants the lock now: holding it would keep every
    // other writer out.
    registry.remove(w);
    if (code == 0)
        ::flock(w->fd, LOCK_UN);
    ::close(w->fd);
}

} // namespace

QString WriterLock::lockPathFor(const QString& dataFilePath) {
    return dataFilePath + QStringLiteral(".lock");
}

Result<std::unique_ptr<WriterLock>> WriterLock::acquire(const QString& lockPath,
                                                        std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    Result<int> opened = openLockFile(lockPath);
    if (!opened)
        return opened.error();
    const int fd = opened.value();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return std::unique_ptr<WriterLock>(new WriterLock(fd));
    if (errno != EWOULDBLOCK && errno != EINTR) {
        const int code = errno;
        ::close(fd);
        return unusable(lockPath, systemErrorText(code));
    }
    if (patience <= std::chrono::milliseconds(0)) {
        ::close(fd);
        return busy(lockPath);
    }

    Waiters& registry = waiters();
    std::unique_lock guard(registry.mutex);
    // Take over the place of an earlier wait on this lock that ran out.
    std::shared_ptr<Waiter> w;
    for (const std::shared_ptr<Waiter>& earlier : registry.all) {
        if (earlier->path == lockPath && !earlier->wanted) {
            w = earlier;
            break;
        }
    }
    if (w) {
        ::close(fd);
    } else {
        w = std::make_shared<Waiter>();
        w->path = lockPath;
        w->fd = fd;
        try {
            std::thread(waitInQueue, w).detach();
        } catch (const std::system_error&) {
            // No thread to wait on (a process at its limit): as busy as
            // a lock that stayed taken, and worth a retry.
            ::close(fd);
            return busy(lockPath);
        }
        registry.all.push_back(w);
    }
    w->wanted = true;
    if (!w->changed.wait_until(guard, deadline, [&w] { return w->done; })) {
        w->wanted = false;
        return busy(lockPath);
    }
    registry.remove(w);
    if (w->code != 0) {
        ::close(w->fd);
        return unusable(lockPath, systemErrorText(w->code));
    }
    return std::unique_ptr<WriterLock>(new WriterLock(w->fd));
}

WriterLock::~WriterLock() {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

} // namespace tally
